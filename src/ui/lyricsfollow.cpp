#include "lyricsfollow.h"

#include "player/syncedfollowing.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace melvane {

namespace {

constexpr QColor kCurrentLineBackground(255, 232, 150);
// The words sung so far: deep enough on the line's yellow to tell them from the rest at a glance.
constexpr QColor kSungWords(176, 34, 20);
constexpr QColor kCompanionText(112, 112, 112);
// The current line sits this far down the box: the line sung next stays in view below it.
constexpr int kLinePlaceDivisor = 3;

} // namespace

LyricsFollow::LyricsFollow(QTextEdit *box, const SyncedFollowing &following, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_following(following)
    , m_handHold(new QTimer(this))
{
    m_handHold->setSingleShot(true);
    m_handHold->setInterval(kHandScrollHoldMs);
    connect(m_handHold, &QTimer::timeout, this, &LyricsFollow::scrollToLine);
    connect(m_box->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LyricsFollow::onHandMoved);
    // Scrolling under a selection being made would stretch it.
    connect(m_box, &QTextEdit::selectionChanged, this, &LyricsFollow::onHandMoved);
    connect(&m_following, &SyncedFollowing::started, this, &LyricsFollow::onStarted);
    connect(&m_following, &SyncedFollowing::stopped, this, &LyricsFollow::onStopped);
    connect(&m_following, &SyncedFollowing::lineChanged, this, &LyricsFollow::highlight);
    connect(&m_following, &SyncedFollowing::wordChanged, this, &LyricsFollow::fill);
    // Companions are sized from the lyrics font, which the person may change at any time.
    m_box->installEventFilter(this);
}

bool LyricsFollow::isFollowing() const
{
    return m_following.isFollowing();
}

QString LyricsFollow::boxText(const LrcDocument &document)
{
    QStringList lines;
    for (const LrcLine &line : document.lines) {
        lines << line.text;
        for (const LrcCompanion &companion : line.companions)
            lines << companion.text;
    }
    lines << document.untimed;
    return lines.join(u'\n');
}

int LyricsFollow::blockOfLine(int line) const
{
    return line >= 0 && line < m_blocks.size() ? m_blocks[line] : -1;
}

void LyricsFollow::onStarted(const LrcDocument &document)
{
    m_blocks.clear();
    m_blocks.reserve(document.lines.size());
    int block = 0;
    for (const LrcLine &line : document.lines) {
        m_blocks << block;
        block += 1 + int(line.companions.size());
    }
    m_changingBox = true;
    m_box->setPlainText(boxText(document));
    formatCompanions();
    m_changingBox = false;
    m_handHold->stop();
    m_line = -1;
    m_word = -1;
    m_box->setExtraSelections({});
}

void LyricsFollow::onStopped()
{
    m_handHold->stop();
    m_blocks.clear();
    m_line = -1;
    m_word = -1;
    m_box->setExtraSelections({});
}

// Once when following starts, and when the lyrics font changes: never while a song plays on.
void LyricsFollow::formatCompanions()
{
    const LrcDocument &document = m_following.document();
    if (m_blocks.size() != document.lines.size())
        return;
    QTextCharFormat smaller;
    const QFont font = m_box->font();
    if (font.pointSizeF() > 0)
        smaller.setFontPointSize(font.pointSizeF() * kCompanionScale);
    else
        smaller.setProperty(QTextFormat::FontPixelSize,
                            qMax(1, qRound(font.pixelSize() * kCompanionScale)));
    smaller.setForeground(kCompanionText);
    QTextCursor cursor(m_box->document());
    cursor.beginEditBlock();
    for (int i = 0; i < document.lines.size(); ++i) {
        const qsizetype companions = document.lines[i].companions.size();
        if (companions == 0)
            continue;
        const QTextBlock first = m_box->document()->findBlockByNumber(m_blocks[i] + 1);
        const QTextBlock last = m_box->document()->findBlockByNumber(m_blocks[i] + int(companions));
        if (!first.isValid() || !last.isValid())
            continue;
        cursor.setPosition(first.position());
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(smaller);
    }
    cursor.endEditBlock();
}

bool LyricsFollow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::FontChange && m_following.isFollowing()) {
        m_changingBox = true;
        formatCompanions();
        m_changingBox = false;
    }
    return QObject::eventFilter(watched, event);
}

void LyricsFollow::highlight(int line)
{
    m_line = line;
    m_word = m_following.currentWord();
    showSelections();
    if (!m_handHold->isActive())
        scrollToLine();
}

// Between words nothing runs; at a word only the fill of the line sung changes.
void LyricsFollow::fill(int line, int word)
{
    if (line != m_line || word == m_word)
        return;
    m_word = word;
    showSelections();
}

QString LyricsFollow::filledText() const
{
    const QList<QTextEdit::ExtraSelection> selections = m_box->extraSelections();
    return selections.size() > 1 ? selections[1].cursor.selectedText() : QString();
}

void LyricsFollow::showSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    const QTextBlock block = m_box->document()->findBlockByNumber(blockOfLine(m_line));
    if (block.isValid()) {
        QTextEdit::ExtraSelection current;
        current.cursor = QTextCursor(block);
        current.format.setBackground(kCurrentLineBackground);
        current.format.setForeground(QColor(Qt::black));
        current.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << current;
        const qsizetype sung = std::min<qsizetype>(
            lrc::sungLength(m_following.document().lines[m_line], m_word), block.length() - 1);
        if (sung > 0) {
            // Anchored at its end, so that a word's move is told as the old fill and the new one,
            // both in this line, while the line's own selection stays as it was.
            QTextEdit::ExtraSelection filled;
            filled.cursor = QTextCursor(block);
            filled.cursor.setPosition(block.position() + int(sung));
            filled.cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
            // The background drawn again under the fill: sung text is never drawn over unsung.
            filled.format.setBackground(kCurrentLineBackground);
            filled.format.setForeground(kSungWords);
            selections << filled;
        }
    }
    m_box->setExtraSelections(selections);
}

void LyricsFollow::scrollToLine()
{
    const QTextBlock block = m_box->document()->findBlockByNumber(blockOfLine(m_line));
    if (!block.isValid())
        return;
    const qreal top = m_box->document()->documentLayout()->blockBoundingRect(block).top();
    m_changingBox = true;
    m_box->verticalScrollBar()->setValue(int(top) -
                                         m_box->viewport()->height() / kLinePlaceDivisor);
    m_changingBox = false;
}

void LyricsFollow::onHandMoved()
{
    if (!m_changingBox && m_following.isFollowing())
        m_handHold->start();
}

} // namespace melvane
