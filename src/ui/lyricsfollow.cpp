#include "lyricsfollow.h"

#include "player/mprisposition.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace melvane {

namespace {

constexpr QColor kCurrentLineBackground(255, 232, 150);
// The current line sits this far down the box: the line sung next stays in view below it.
constexpr int kLinePlaceDivisor = 3;

} // namespace

LyricsFollow::LyricsFollow(QTextEdit *box, QObject *parent)
    : QObject(parent)
    , m_box(box)
    , m_nextLine(new QTimer(this))
    , m_handHold(new QTimer(this))
{
    m_nextLine->setSingleShot(true);
    // A coarse timer may be late by a twentieth of its wait: half a second after a long pause.
    m_nextLine->setTimerType(Qt::PreciseTimer);
    connect(m_nextLine, &QTimer::timeout, this, &LyricsFollow::sync);
    m_handHold->setSingleShot(true);
    m_handHold->setInterval(kHandScrollHoldMs);
    connect(m_handHold, &QTimer::timeout, this, &LyricsFollow::scrollToLine);
    connect(m_box->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LyricsFollow::onHandMoved);
    // Scrolling under a selection being made would stretch it.
    connect(m_box, &QTextEdit::selectionChanged, this, &LyricsFollow::onHandMoved);
}

QString LyricsFollow::boxText(const LrcDocument &document)
{
    QStringList lines;
    for (const LrcLine &line : document.lines)
        lines << line.text;
    lines << document.untimed;
    return lines.join(u'\n');
}

void LyricsFollow::start(const LrcDocument &document, const MprisPosition *position)
{
    stop();
    m_document = document;
    m_changingBox = true;
    m_box->setPlainText(boxText(m_document));
    m_changingBox = false;
    m_handHold->stop();
    m_position = position;
    m_moved = connect(m_position, &MprisPosition::moved, this, &LyricsFollow::sync);
    sync();
}

void LyricsFollow::stop()
{
    disconnect(m_moved);
    m_position = nullptr;
    m_nextLine->stop();
    m_handHold->stop();
    m_line = -1;
    m_box->setExtraSelections({});
}

void LyricsFollow::setOffset(qint64 offsetMs)
{
    m_document.offsetMs = lrc::clampedOffset(offsetMs);
    sync();
}

void LyricsFollow::sync()
{
    m_nextLine->stop();
    if (!m_position)
        return;
    if (!m_position->isKnown()) {
        highlight(-1);
        return;
    }
    const qint64 now = m_position->now();
    const PlayPosition &position = m_position->position();
    const int line = lrc::currentLine(m_document, position.at(now));
    if (line != m_line)
        highlight(line);
    // Lines of one time share it: the next line to come is the first of a later time.
    const int next = line + 1;
    if (next >= m_document.lines.size())
        return;
    const qint64 due = position.when(m_document.lines[next].ms - m_document.offsetMs);
    if (due >= 0)
        m_nextLine->start(int(std::clamp<qint64>(due - now, 1, std::numeric_limits<int>::max())));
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
    Q_EMIT lineChanged(line);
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
    if (!m_changingBox && m_position)
        m_handHold->start();
}

} // namespace melvane
