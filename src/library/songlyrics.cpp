/*
 * Finds lyrics a song carries itself: a .lrc or .txt beside it, its tags through a reader handed
 * in, or the text its player publishes. Each source is brought to one SongLyrics through fromText.
 * fromText keeps LRC as synced text and takes its words as plain text, and takes anything else as
 * plain text with CR LF line endings.
 */
#include "songlyrics.h"

#include "platform/codec1252.h"
#include "platform/regularfile.h"
#include "player/lrc.h"
#include "results/lrclib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace melvane::songlyrics {

QString withCrLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is made LF before a lone CR is, since the other order would turn each CR LF into two
    // line breaks.
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Only blank lines at the ends go; blank lines within stay. A text of blanks ends as an empty
    // string.
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// UTF-8 as the program writes .lrc files, a byte-order mark dropped; else Windows-1252, as the
// program's .txt files are.
QString decoded(const QByteArray &bytes)
{
    // hasError reports any bytes that are not UTF-8 anywhere in the text, and Windows-1252 then
    // decodes them all.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return codec1252::toUnicode(bytes);
    // A byte-order mark is dropped only from text read as UTF-8.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

// The eight ways of writing an ending of three letters in any case, lower case first.
QStringList endingCases(const QString &ending)
{
    QStringList cases;
    // Bit i upper-cases letter i: mask 0 gives "lrc", mask 1 "Lrc", mask 2 "lRc", and mask 7
    // "LRC". On a file system that minds case, each is a different file.
    for (int mask = 0; mask < 8; ++mask) {
        QString written = ending;
        for (int i = 0; i < 3; ++i) {
            if (mask & (1 << i))
                written[i] = written[i].toUpper();
        }
        cases.append(written);
    }
    return cases;
}

} // namespace

bool isLrc(QStringView text)
{
    const LrcDocument document = lrc::parse(text);
    // Ten timed lines and two untimed ones make LRC; two untimed lines alone do not.
    return !document.lines.isEmpty() && document.lines.size() >= document.untimed.size();
}

std::optional<SongLyrics> fromText(const QString &text, SongLyrics::Origin origin)
{
    // The limit is compared with the length in UTF-16 characters.
    if (text.size() > kMaxBytes || text.trimmed().isEmpty())
        return std::nullopt;
    SongLyrics lyrics;
    lyrics.origin = origin;
    if (isLrc(text)) {
        // Word stamps of enhanced LRC time the words, and are no words themselves.
        static const QRegularExpression wordStamps(
            QStringLiteral("<\\d{1,3}:\\d{2}(?:[.:]\\d{1,3})?>"));
        lyrics.synced = text;
        // Word stamps such as "<00:12.34>" are removed after the line stamps.
        lyrics.plain = lrclib::withoutTimestamps(text).remove(wordStamps);
    } else {
        lyrics.plain = withCrLf(text);
    }
    if (lyrics.plain.trimmed().isEmpty() && lyrics.synced.isEmpty())
        return std::nullopt;
    return lyrics;
}

std::optional<SongLyrics> readSidecar(const QString &songPath)
{
    const QFileInfo song(songPath);
    const QString stem = song.dir().filePath(song.completeBaseName()) + u'.';
    // Every spelling of .lrc is tried before any .txt. A file that yields no lyrics is passed over
    // for the next spelling.
    for (const QString &ending : {QStringLiteral("lrc"), QStringLiteral("txt")}) {
        for (const QString &written : endingCases(ending)) {
            const QString path = stem + written;
            const std::optional<QByteArray> bytes = readRegularFile(path, kMaxBytes);
            if (!bytes)
                continue;
            if (std::optional<SongLyrics> lyrics =
                    fromText(decoded(*bytes), SongLyrics::Origin::Sidecar)) {
                lyrics->path = path;
                return lyrics;
            }
        }
    }
    return std::nullopt;
}

QString localPath(const TrackHints &hints)
{
    const QUrl url(hints.url);
    // A file URL that names a host is no local path, so it gives no file.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return {};
    return url.toLocalFile();
}

bool mayHoldLyrics(const TrackHints &hints)
{
    return !localPath(hints).isEmpty() || !hints.asText.trimmed().isEmpty();
}

std::optional<SongLyrics> ofPlayingSong(const TrackHints &hints, TagReader readTags)
{
    if (const QString path = localPath(hints); !path.isEmpty()) {
        if (std::optional<SongLyrics> lyrics = readSidecar(path))
            return lyrics;
        // readTags may be null, in which case the tags are not looked into.
        if (std::optional<SongLyrics> lyrics = readTags ? readTags(path) : std::nullopt)
            return lyrics;
    }
    // The player's text is tried last, and also when the song is no local file.
    return fromText(hints.asText, SongLyrics::Origin::Player);
}

} // namespace melvane::songlyrics
