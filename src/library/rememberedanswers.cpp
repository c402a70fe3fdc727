/*
 * Keeps LRCLIB's "missing" and "instrumental" answers, a line per song, in a text file. The
 * constructor decodes the file into m_entries, keyed by the song's names and length made
 * comparable. remember and forget change m_entries and also note the change, in m_remembered (with
 * the song's fields as written) or in m_forgotten. save reads the file again, lays those changes
 * over it and writes it atomically, so answers another run kept meanwhile are not lost. Only a
 * write that succeeds clears the noted changes, so a failed save can be tried again.
 */
#include "rememberedanswers.h"

#include "platform/regularfile.h"

#include <QStringList>

namespace melvane {

namespace {

const QByteArray kFirstLine = "melvane remembered answers 1\n";
const QString kMissing = QStringLiteral("missing");
const QString kInstrumental = QStringLiteral("instrumental");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// Date, answer, artist, title, album and seconds.
constexpr int kFields = 6;

// A field as the file holds it: no tab or line break can end it early.
QString field(const QString &text)
{
    // Tabs and line breaks become spaces: "a\tb" is stored as "a b". keyOf's simplified() turns
    // both spellings into "a b", so the key read back matches the key remembered.
    QString kept = text;
    for (QChar &c : kept) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return kept;
}

QString keyOf(const QString &artist, const QString &title, const QString &album, int seconds)
{
    // The unit separator keeps the parts apart: artist "a" with title "bc" and artist "ab" with
    // title "c" give different keys.
    const QChar unit(0x1f);
    // Case and runs of whitespace do not count: "  The  Band " and "the band" give the same key.
    return artist.toLower().simplified() + unit + title.toLower().simplified() + unit +
           album.toLower().simplified() + unit + QString::number(seconds);
}

QString keyOf(const AudioTags &tags)
{
    return keyOf(tags.artist, tags.title, tags.album, tags.seconds);
}

QString songFields(const AudioTags &tags)
{
    return field(tags.artist) + u'\t' + field(tags.title) + u'\t' + field(tags.album) + u'\t' +
           QString::number(tags.seconds);
}

} // namespace

RememberedAnswers::RememberedAnswers(QString path, QDate today)
    : m_path(std::move(path))
    , m_today(today)
{
    if (const std::optional<QByteArray> bytes = readRegularFile(m_path, kMaxFileBytes)) {
        // Only the entries are kept here; each song's written fields are read again from the file
        // when it is saved.
        const QHash<QString, QPair<QString, Entry>> read = decode(*bytes, m_today);
        m_entries.reserve(read.size());
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            m_entries.insert(it.key(), it.value().second);
    }
}

std::optional<RememberedAnswers::Entry> RememberedAnswers::find(const AudioTags &tags) const
{
    const auto found = m_entries.constFind(keyOf(tags));
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

void RememberedAnswers::remember(const AudioTags &tags, Answer answer)
{
    // Without a file nothing is noted, so find never sees the answer either.
    if (m_path.isEmpty())
        return;
    const QString key = keyOf(tags);
    const Entry entry{answer, m_today};
    m_entries.insert(key, entry);
    m_remembered.insert(key, {songFields(tags), entry});
    // Remembering a song that was forgotten in this run cancels the forget, so a key is never in
    // both m_remembered and m_forgotten.
    m_forgotten.remove(key);
}

void RememberedAnswers::forget(const AudioTags &tags)
{
    const QString key = keyOf(tags);
    // Forgetting a song with no answer notes nothing, so isChanged stays false.
    if (m_entries.remove(key) == 0)
        return;
    m_remembered.remove(key);
    m_forgotten.insert(key);
}

WriteOutcome RememberedAnswers::save()
{
    if (m_path.isEmpty())
        return {false, QStringLiteral("no file is named"), false};
    // Another run may have kept answers of its own since this one read the file.
    QHash<QString, QPair<QString, Entry>> entries;
    // When the file gives no bytes, entries stays empty and only this run's answers are written.
    if (const std::optional<QByteArray> bytes = readRegularFile(m_path, kMaxFileBytes))
        entries = decode(*bytes, m_today);
    for (const QString &key : std::as_const(m_forgotten))
        entries.remove(key);
    for (auto it = m_remembered.cbegin(); it != m_remembered.cend(); ++it)
        entries.insert(it.key(), it.value());
    // decode has already dropped lines older than kDays, so each save also clears out stale
    // answers.
    const WriteOutcome written = writeFileAtomically(m_path, encode(entries));
    if (written.written) {
        m_remembered.clear();
        m_forgotten.clear();
    }
    return written;
}

QByteArray RememberedAnswers::encode(const QHash<QString, QPair<QString, Entry>> &entries)
{
    // In the order of their keys: the same answers make the same file.
    QStringList keys = entries.keys();
    // Qt's hash order varies between runs; sorting the keys fixes the line order.
    keys.sort();
    QByteArray bytes = kFirstLine;
    for (const QString &key : std::as_const(keys)) {
        const auto &[song, entry] = entries.value(key);
        bytes +=
            (entry.date.toString(kDateFormat) + u'\t' +
             (entry.answer == Answer::Missing ? kMissing : kInstrumental) + u'\t' + song + u'\n')
                .toUtf8();
    }
    return bytes;
}

QHash<QString, QPair<QString, RememberedAnswers::Entry>>
RememberedAnswers::decode(const QByteArray &bytes, QDate today)
{
    QHash<QString, QPair<QString, Entry>> entries;
    // Bytes without the exact first line give no entries at all.
    if (!bytes.startsWith(kFirstLine))
        return entries;
    const QString text = QString::fromUtf8(bytes.mid(kFirstLine.size()));
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() != kFields)
            continue;
        const QDate date = QDate::fromString(fields[0].toString(), kDateFormat);
        // An answer from the future is as good as none: the clock was wrong one of the times.
        if (!date.isValid() || date > today || date.daysTo(today) >= kDays)
            continue;
        Entry entry{Answer::Missing, date};
        if (fields[1] == kInstrumental)
            entry.answer = Answer::Instrumental;
        else if (fields[1] != kMissing)
            continue;
        bool isNumber = false;
        const int seconds = fields[5].toInt(&isNumber);
        if (!isNumber)
            continue;
        const QString key =
            keyOf(fields[2].toString(), fields[3].toString(), fields[4].toString(), seconds);
        // The song's fields are everything after the date, the answer and their two tabs: a
        // ten-character date and "missing" leave the text from offset 19.
        const QString song = line.sliced(fields[0].size() + fields[1].size() + 2).toString();
        // When a song appears on two lines, the later line wins.
        entries.insert(key, {song, entry});
    }
    return entries;
}

} // namespace melvane
