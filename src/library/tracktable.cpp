/*
 * Keeps a folder run as small fixed rows plus one shared UTF-8 block. append records each file the
 * walk finds and returns its index, the set methods fill that row in later, and at rebuilds a
 * whole LibraryTrack from it. addText writes a length-prefixed text at the block's end and returns
 * its offset, and textAt reads it back and moves the offset past it, so texts written one after
 * another read back in that order.
 */
#include "tracktable.h"

#include "library/sidecar.h"

#include <algorithm>

namespace melvane {

int TrackTable::append(const MusicFile &file)
{
    // The walk gives a folder's files one after the other, all with the same folder.
    if (m_folders.isEmpty() || m_folders.constLast() != file.folder)
        m_folders.append(file.folder);
    Row row;
    row.folder = qint32(m_folders.size() - 1);
    row.name = addText(file.name);
    row.flags = quint8((file.hasSidecar ? kHasSidecar : 0) | (file.nameIsText ? kNameIsText : 0) |
                       (file.sharesName ? kSharesName : 0));
    m_rows.push_back(row);
    return size() - 1;
}

QString TrackTable::path(int index) const
{
    const Row &row = m_rows[index];
    const QString &folder = m_folders[row.folder];
    qsizetype offset = row.name;
    const QString name = textAt(offset);
    // A folder that already ends in a slash gets none added: "/" and "a.mp3" give "/a.mp3", not
    // "//a.mp3".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void TrackTable::setTags(int index, const AudioTags &tags)
{
    Row &row = m_rows[index];
    // Only the artist's offset is kept; title and album follow it in the block, which is how
    // tags() finds them by reading three texts in a row.
    row.tags = addText(tags.artist);
    addText(tags.title);
    addText(tags.album);
    row.seconds = tags.seconds;
    row.flags |= kHasTags;
    if (tags.hasLyrics)
        row.flags |= kHasLyrics;
}

AudioTags TrackTable::tags(int index) const
{
    const Row &row = m_rows[index];
    AudioTags tags;
    // A row never given tags yields empty AudioTags, with zero seconds and no lyrics.
    if (!(row.flags & kHasTags))
        return tags;
    qsizetype offset = row.tags;
    tags.artist = textAt(offset);
    tags.title = textAt(offset);
    tags.album = textAt(offset);
    tags.seconds = row.seconds;
    tags.hasLyrics = row.flags & kHasLyrics;
    return tags;
}

void TrackTable::setOutcome(int index, TrackOutcome outcome, const QString &reason)
{
    m_rows[index].outcome = outcome;
    // An empty reason drops any earlier one, so the row then shows none.
    if (reason.isEmpty())
        m_reasons.remove(index);
    else
        m_reasons.insert(index, reason);
}

int TrackTable::lastWithReason() const
{
    int last = -1;
    for (auto it = m_reasons.cbegin(); it != m_reasons.cend(); ++it)
        last = std::max(last, it.key());
    return last;
}

void TrackTable::setEmbedded(int index, const QString &from)
{
    m_rows[index].flags |= kEmbedded;
    // An empty from leaves any earlier entry in place.
    if (!from.isEmpty())
        m_embeddedFrom.insert(index, from);
}

void TrackTable::setRemembered(int index, QDate day)
{
    // Stored as a Julian day number, with 0 meaning none; an invalid day clears it.
    m_rows[index].rememberedDay = day.isValid() ? qint32(day.toJulianDay()) : 0;
}

void TrackTable::setMarked(int index, Mark mark, bool on)
{
    if (on)
        m_rows[index].marks |= quint8(mark);
    else
        m_rows[index].marks &= quint8(~quint8(mark));
}

LibraryTrack TrackTable::at(int index) const
{
    const Row &row = m_rows[index];
    LibraryTrack track;
    track.path = path(index);
    track.tags = tags(index);
    track.outcome = row.outcome;
    track.reason = reason(index);
    track.embedded = row.flags & kEmbedded;
    track.embeddedFrom = m_embeddedFrom.value(index);
    if (row.rememberedDay != 0)
        track.remembered = QDate::fromJulianDay(row.rememberedDay);
    // The lyrics file's path is not stored: only for Synced or Plain rows whose lyrics did not go
    // into the tags is it computed by sidecar::pathBeside from the song's path, with lrc for
    // Synced and txt for Plain.
    const bool wrote = row.outcome == TrackOutcome::Synced || row.outcome == TrackOutcome::Plain;
    if (wrote && !track.embedded)
        track.written = sidecar::pathBeside(track.path, row.outcome == TrackOutcome::Synced
                                                            ? QStringLiteral("lrc")
                                                            : QStringLiteral("txt"));
    return track;
}

qsizetype TrackTable::addText(QStringView text)
{
    const qsizetype offset = m_text.size();
    const QByteArray bytes = text.toUtf8();
    // The length first, seven bits a byte.
    for (auto length = quint64(bytes.size());; length >>= 7) {
        // Each byte holds the lowest seven bits still to write, with the high bit set while more
        // follow: 5 is the single byte 0x05, and 300 is 0xAC (0x2C | 0x80) then 0x02 (300 >> 7).
        // An empty text is a lone zero byte.
        if (length < 0x80) {
            m_text.append(char(length));
            break;
        }
        m_text.append(char(0x80 | (length & 0x7f)));
    }
    m_text.append(bytes);
    return offset;
}

QString TrackTable::textAt(qsizetype &offset) const
{
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        // Undoes addText: 0xAC gives 0x2C and, with its high bit set, the next byte 0x02 adds 2 <<
        // 7, so the length is 44 + 256 = 300.
        const auto byte = quint8(m_text[offset++]);
        length |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    const QString text = QString::fromUtf8(m_text.constData() + offset, qsizetype(length));
    offset += qsizetype(length);
    return text;
}

} // namespace melvane
