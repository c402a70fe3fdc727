#include "lyricsfollow.h"

#include "player/syncedfollowing.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace melvane {

namespace {

constexpr QColor kCurrentLineBackground(255, 232, 150);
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
}

bool LyricsFollow::isFollowing() const
{
    return m_following.isFollowing();
}

QString LyricsFollow::boxText(const LrcDocument &document)
{
    QStringList lines;
    for (const LrcLine &line : document.lines)
        lines << line.text;
    lines << document.untimed;
    return lines.join(u'\n');
}

void LyricsFollow::onStarted(const LrcDocument &document)
{
    m_changingBox = true;
    m_box->setPlainText(boxText(document));
    m_changingBox = false;
    m_handHold->stop();
    m_line = -1;
    m_box->setExtraSelections({});
}

void LyricsFollow::onStopped()
{
    m_handHold->stop();
    m_line = -1;
    m_box->setExtraSelections({});
}

void LyricsFollow::highlight(int line)
{
    m_line = line;
    QList<QTextEdit::ExtraSelection> selections;
    if (line >= 0) {
        QTextEdit::ExtraSelection current;
        current.cursor = QTextCursor(m_box->document()->findBlockByNumber(line));
        current.format.setBackground(kCurrentLineBackground);
        current.format.setForeground(QColor(Qt::black));
        current.format.setProperty(QTextFormat::FullWidthSelection, true);
        selections << current;
    }
    m_box->setExtraSelections(selections);
    if (!m_handHold->isActive())
        scrollToLine();
}

void LyricsFollow::scrollToLine()
{
    if (m_line < 0)
        return;
    const QTextBlock block = m_box->document()->findBlockByNumber(m_line);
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
