#include "lyricscache.h"

#include "model/sourcetable.h"
#include "platform/codec1252.h"
#include "platform/prompts.h"
#include "results/listingwalk.h"
#include "results/lrclib.h"
#include "results/resultstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melvane {

namespace {

constexpr int kLastWrittenMatch = 99;

// A field as written: characters 1, 2 and 3 end matches and records, so a page holding them
// would forge rows under another source's label on the next search.
QString fieldText(const QString &text)
{
    QString field = text;
    field.removeIf([](QChar c) { return c.unicode() >= 1 && c.unicode() <= 3; });
    return field;
}

// The slots a file fills are 1 to 100; anything after slot 100 is not read at all.
constexpr int kLastReadMatch = kListingSlotCount - 1;

// The text before the first ":" of rest, which then loses it and the ":"; all of rest when
// there is no ":". A view, so that taking a field costs only the field.
QStringView takeField(QStringView &rest)
{
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::exchange(rest, QStringView());
    const QStringView field = rest.left(colon);
    rest = rest.mid(colon + 1);
    return field;
}

// The next match or row of a record, cut at its terminator first so that one short of ":"
// never takes a field from the next; no value when no whole one is left.
std::optional<QStringView> takeMatch(QStringView &record)
{
    const qsizetype end = record.indexOf(kMatchTerminator);
    if (end < 0)
        return std::nullopt;
    const QStringView match = record.left(end);
    record = record.mid(end + 1);
    return match;
}

// An API row's field, percent-encoded as UTF-8: any text is kept whole through the file's
// Windows-1252, and no separator or record end can appear in it.
QString apiField(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString apiText(QStringView field)
{
    return QUrl::fromPercentEncoding(field.toLatin1());
}

void readApiRows(QStringView record, int source, QList<CachedResult> &results)
{
    int number = 0;
    while (number < lrclib::kApiMatchCount) {
        std::optional<QStringView> taken = takeMatch(record);
        if (!taken)
            break;
        QStringView row = *taken;
        CachedResult result;
        result.source = source;
        result.number = ++number;
        result.relevancy = apiText(takeField(row));
        result.artist = apiText(takeField(row));
        result.song = apiText(takeField(row));
        result.album = apiText(takeField(row));
        result.seconds = std::clamp(takeField(row).toInt(), 0, lrclib::kMaxSeconds);
        result.lyrics = apiText(takeField(row));
        result.synced = apiText(takeField(row));
        // A record written before the lyricsfile was kept ends with the synced lyrics.
        result.lyricsfile = apiText(takeField(row));
        if (!result.lyrics.isEmpty())
            results.append(result);
    }
}

const QByteArray kPickKey = "pick";

// "pick:<source>:<number>"; no value when the record is not one.
std::optional<RowKey> readPick(QStringView record)
{
    const QList<QStringView> fields = record.split(u':');
    if (fields.size() != 3)
        return std::nullopt;
    bool sourceOk = false;
    bool numberOk = false;
    const int source = fields[1].toInt(&sourceOk);
    const int number = fields[2].toInt(&numberOk);
    if (!sourceOk || !numberOk || source < 0 || source >= kMaxSources || number < 0 ||
        number >= kListingSlotCount)
        return std::nullopt;
    return RowKey{source, number};
}

} // namespace

QString cacheFilePath(const QString &folder, const QString &artist, const QString &song)
{
    return folder + QLatin1Char('/') + artist + QStringLiteral(" - ") + song +
           QStringLiteral(".lyr");
}

QByteArray apiRecord(const ResultStore &store, int source)
{
    const QString colon = QStringLiteral(":");
    const QString key = QString::number(source);
    QString rows;
    for (const auto &[number, match] : store.matchesOf(source)) {
        if (match->lyrics.isEmpty())
            break;
        rows += apiField(match->relevancy) + colon + apiField(match->artist) + colon +
                apiField(match->song) + colon + apiField(match->album) + colon +
                QString::number(match->seconds) + colon + apiField(match->lyrics) + colon +
                apiField(match->synced);
        // Only when there is one: a reader that knows no lyricsfile takes all after the synced
        // lyrics' ":" for them.
        if (!match->lyricsfile.isEmpty())
            rows += colon + apiField(match->lyricsfile);
        rows += kMatchTerminator;
    }
    return (rows.isEmpty() ? key + QStringLiteral(":no") : key + QStringLiteral(":yes:") + rows)
        .toLatin1();
}

QByteArray pickRecord(RowKey pick)
{
    return kPickKey + ':' + QByteArray::number(pick.source) + ':' + QByteArray::number(pick.number);
}

QByteArray encodeLyricsCache(const SourceTable &table, const ResultStore &store, bool apiAnswered,
                             std::optional<RowKey> pick)
{
    QString text;
    const QString colon = QStringLiteral(":");
    for (int source = 0; source < table.size(); ++source) {
        const QString key = QString::number(source);
        switch (table.row(source).kind) {
        case SourceKind::Local:
            continue; // the song's own lyrics stay in the song
        case SourceKind::Api:
            if (!apiAnswered)
                continue;
            text += QString::fromLatin1(apiRecord(store, source));
            break;
        case SourceKind::Listing: {
            QString matches;
            const FoundMatch *first = store.find({source, 0});
            int slot = first && !first->lyrics.isEmpty() ? 0 : 1;
            for (; slot <= kLastWrittenMatch; ++slot) {
                const FoundMatch *match = store.find({source, slot});
                if (!match || match->lyrics.isEmpty())
                    break;
                matches += fieldText(match->relevancy) + colon + fieldText(match->artist) + colon +
                           fieldText(match->song) + colon + fieldText(match->lyrics) +
                           kMatchTerminator;
            }
            text += matches.isEmpty() ? key + QStringLiteral(":no")
                                      : key + QStringLiteral(":yes:") + matches;
            break;
        }
        case SourceKind::Page: {
            const FoundMatch *match = store.find({source, 0});
            text += !match || match->lyrics.isEmpty()
                        ? key + QStringLiteral(":no")
                        : key + QStringLiteral(":yes:") + fieldText(match->relevancy) + colon +
                              fieldText(match->artist) + colon + fieldText(match->song) + colon +
                              fieldText(match->lyrics);
            break;
        }
        }
        text += kRecordTerminator;
    }
    QByteArray bytes = codec1252::fromUnicode(text);
    if (pick)
        bytes += pickRecord(*pick) + kRecordTerminator.toLatin1();
    return bytes;
}

QByteArray withRecord(const QByteArray &bytes, const QByteArray &key, const QByteArray &record)
{
    const QByteArray terminator = kRecordTerminator.toLatin1();
    const QByteArray prefix = key + ':';
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf(terminator, from);
        const qsizetype next = end < 0 ? bytes.size() : end + terminator.size();
        if (bytes.mid(from, prefix.size()) == prefix) {
            if (record.isEmpty())
                return bytes.left(from) + bytes.mid(next);
            return bytes.left(from) + record + bytes.mid(end < 0 ? bytes.size() : end);
        }
        from = next;
    }
    if (record.isEmpty())
        return bytes;
    QByteArray written = bytes;
    if (!written.isEmpty() && !written.endsWith(terminator))
        written += terminator;
    return written + record + terminator;
}

CachedSearch decodeLyricsCache(const QByteArray &bytes, std::span<const SiteRule> rules)
{
    CachedSearch found;
    const QString whole = codec1252::toUnicode(bytes);
    QStringView text(whole);
    int matchCounter = 0;
    while (!text.isEmpty()) {
        QStringView record;
        const qsizetype end = text.indexOf(kRecordTerminator);
        if (end < 0) {
            record = std::exchange(text, QStringView()); // a torn last record: read what is there
        } else {
            record = text.left(end);
            text = text.mid(end + kRecordTerminator.size());
        }

        const qsizetype colon = record.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringView key = record.left(colon);
        if (key == QLatin1String(kPickKey)) {
            if (!found.pick)
                found.pick = readPick(record);
            continue;
        }
        bool isNumber = false;
        const int source = key.toInt(&isNumber);
        if (!isNumber || source < 0 || source >= int(rules.size()) ||
            key != QString::number(source))
            continue;
        // A forged second record of a source would list rows that share one key; a record of
        // the song's own lyrics would pass off the file's text as the song's.
        if (found.recorded.contains(source) || rules[source].kind == SourceKind::Local)
            continue;
        if (colon + 1 >= record.size() ||
            (record[colon + 1] != u'y' && record.mid(colon + 1) != QLatin1String("no")))
            continue;
        found.recorded.append(source);
        if (record[colon + 1] != u'y')
            continue;
        takeField(record); // the key
        takeField(record); // "yes"

        if (rules[source].kind == SourceKind::Api) {
            readApiRows(record, source, found.results);
            continue;
        }
        if (rules[source].kind != SourceKind::Listing) {
            CachedResult result;
            result.source = source;
            result.relevancy = fieldText(takeField(record).toString());
            result.artist = fieldText(takeField(record).toString());
            result.song = fieldText(takeField(record).toString());
            result.lyrics = fieldText(record.toString());
            if (!result.lyrics.isEmpty())
                found.results.append(result);
            continue;
        }
        while (matchCounter < kLastReadMatch) {
            std::optional<QStringView> taken = takeMatch(record);
            if (!taken)
                break;
            QStringView match = *taken;
            CachedResult result;
            result.source = source;
            result.number = ++matchCounter;
            result.relevancy = fieldText(takeField(match).toString());
            result.artist = fieldText(takeField(match).toString());
            result.song = fieldText(takeField(match).toString());
            result.lyrics = fieldText(match.toString());
            if (!result.lyrics.isEmpty())
                found.results.append(result);
        }
    }
    return found;
}

std::optional<QByteArray> readLyricsCacheFile(const QString &path)
{
    // Opened without following a link and without waiting for a pipe's writer; then what was
    // opened is looked at, so nothing can be swapped in between the look and the read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxCacheFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(info.st_size + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > info.st_size)
        return std::nullopt; // it grew as it was read: not a file a search wrote whole
    return bytes;
}

WriteOutcome writeLyricsCache(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to where a link points, even a dangling one: out of the folder, perhaps
    // creating a file there. A cache file that is a link is left alone and not written.
    if (QFileInfo(path).isSymLink())
        return {false, QStringLiteral("it is a symbolic link")};
    return writeFileAtomically(path, bytes);
}

void clearLyricsCache(const QString &folder, Prompts &prompts,
                      const std::function<bool(const QString &)> &remove)
{
    // Hidden: an artist may begin with "."; System: a dangling link is listed only so. A file's
    // own mode does not stop its removal here, so no mode is changed (through a link it would
    // change the target's).
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.lyr")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        const QString path = entry.filePath();
        const bool removed = remove ? remove(path) : QFile::remove(path);
        if (!removed) {
            prompts.message(QStringLiteral("Some files couldn't be deleted."),
                            PromptIcon::Critical);
            return;
        }
    }
    prompts.message(QStringLiteral("The cache has been successfully cleared!"),
                    PromptIcon::Information);
}

} // namespace melvane
