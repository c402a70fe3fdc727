/*
 * Holds hand-timed lyrics as a list of lines, each with a stamp or -1, plus a cursor (m_current)
 * on the line the next stamp goes to. fromLyrics builds the list from LRC or plain text; stamp,
 * takeBack and nudge change times; setText, insertLine and removeLine edit lines while keeping the
 * cursor on the same line; lineAt and nextStampAfter answer the player's position; document()
 * turns the list back into lyrics to save.
 */
#include "timingsheet.h"

#include <QRegularExpression>

#include <algorithm>

namespace melvane {

TimingSheet TimingSheet::fromLyrics(QStringView text)
{
    TimingSheet sheet;
    // Only a parse that yields timed lines counts as LRC here: text with no timed lines, even if
    // lrc::parse kept untimed ones, goes the plain-text way below.
    const LrcDocument document = lrc::parse(text);
    if (!document.lines.isEmpty()) {
        // A companion is a line of its own here, under its line's stamp.
        for (const LrcLine &line : document.lines) {
            // Stamps are shifted back by the document's offset and held at 0; for example, a line
            // at 1200 ms with offset 500 gives 700, and with offset 2000 gives 0.
            const qint64 ms = std::max<qint64>(0, line.ms - document.offsetMs);
            sheet.m_lines.append({line.text, ms});
            for (const LrcCompanion &companion : line.companions)
                sheet.m_lines.append({companion.text, ms});
        }
        for (const QString &line : document.untimed)
            sheet.m_lines.append({line, -1});
    } else {
        // CR LF is tried first, so a CR LF pair makes one break and not an empty line between two.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        for (const QString &line : text.toString().split(lineEnd))
            sheet.m_lines.append({line.trimmed(), -1});
    }
    // A line counts as blank only when it has no text and no stamp, so an empty line with a stamp
    // survives even at either end.
    auto blank = [](const TimedLine &line) { return line.text.isEmpty() && !line.isStamped(); };
    while (!sheet.m_lines.isEmpty() && blank(sheet.m_lines.constFirst()))
        sheet.m_lines.removeFirst();
    while (!sheet.m_lines.isEmpty() && blank(sheet.m_lines.constLast()))
        sheet.m_lines.removeLast();
    return sheet;
}

void TimingSheet::setCurrent(int index)
{
    // size() is allowed, meaning every line is past and stamp() will refuse.
    m_current = std::clamp(index, 0, size());
}

bool TimingSheet::stamp(qint64 ms)
{
    if (m_current >= size())
        return false;
    m_lines[m_current].ms = std::max<qint64>(0, ms);
    ++m_current;
    return true;
}

bool TimingSheet::takeBack()
{
    if (m_current <= 0)
        return false;
    --m_current;
    // The line that becomes current loses its stamp, so stamping it again sets a fresh time.
    m_lines[m_current].ms = -1;
    return true;
}

bool TimingSheet::nudge(int index, qint64 deltaMs)
{
    if (index < 0 || index >= size() || !m_lines[index].isStamped())
        return false;
    m_lines[index].ms = std::max<qint64>(0, m_lines[index].ms + deltaMs);
    return true;
}

int TimingSheet::nudgeTarget() const
{
    // The current line wins when stamped (for example after takeBack onto a line that setCurrent
    // reached), otherwise the line just stamped.
    if (m_current < size() && m_lines[m_current].isStamped())
        return m_current;
    if (m_current > 0 && m_lines[m_current - 1].isStamped())
        return m_current - 1;
    return -1;
}

void TimingSheet::setText(int index, const QString &text)
{
    if (index >= 0 && index < size())
        m_lines[index].text = text;
}

void TimingSheet::insertLine(int index)
{
    index = std::clamp(index, 0, size());
    m_lines.insert(index, TimedLine{});
    // Inserting before the cursor pushes the current line down, so the cursor follows it: with
    // current 3, inserting at 1 makes it 4. Inserting at the cursor makes the new empty line
    // current.
    if (index < m_current)
        ++m_current;
}

void TimingSheet::removeLine(int index)
{
    if (index < 0 || index >= size())
        return;
    m_lines.removeAt(index);
    if (index < m_current)
        --m_current;
    // The clamp keeps the cursor within 0..size() when the removed line was the last.
    m_current = std::clamp(m_current, 0, size());
}

int TimingSheet::lineAt(qint64 ms) const
{
    int found = -1;
    qint64 foundMs = -1;
    for (int i = 0; i < size(); ++i) {
        const qint64 at = m_lines[i].ms;
        if (at >= 0 && at <= ms && at >= foundMs) {
            found = i;
            foundMs = at;
        }
    }
    return found;
}

qint64 TimingSheet::nextStampAfter(qint64 ms) const
{
    qint64 next = -1;
    for (const TimedLine &line : m_lines) {
        if (line.ms > ms && (next < 0 || line.ms < next))
            next = line.ms;
    }
    return next;
}

int TimingSheet::unstampedCount() const
{
    return int(std::count_if(m_lines.begin(), m_lines.end(), [](const TimedLine &line) {
        // Lines of only whitespace are not counted as waiting for a stamp.
        return !line.isStamped() && !line.text.trimmed().isEmpty();
    }));
}

int TimingSheet::stampedCount() const
{
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [](const TimedLine &line) { return line.isStamped(); }));
}

LrcDocument TimingSheet::document() const
{
    LrcDocument document;
    QList<LrcLine> stamped;
    for (const TimedLine &line : m_lines) {
        // A stamped line is kept even when its text is empty; an unstamped one only when it has
        // words.
        if (line.isStamped())
            stamped.append({line.ms, line.text.trimmed()});
        else if (!line.text.trimmed().isEmpty())
            document.untimed.append(line.text.trimmed());
    }
    document.lines = lrc::arranged(std::move(stamped));
    return document;
}

} // namespace melvane
