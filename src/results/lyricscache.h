#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace melvane {

class Prompts;
struct SearchState;

// The cache file of a search: "<folder>/<artist> - <song>.lyr". The names are already cleaned
// of the characters a file name cannot hold.
QString cacheFilePath(const QString &folder, const QString &artist, const QString &song);

// Five records, sources 0 to 4, each ended by the characters 1, 2, 3; a listing match ends with
// the character 2. Nothing is escaped.
inline const QString kRecordTerminator = QStringLiteral("\x01\x02\x03");
inline const QChar kMatchTerminator = QChar(2);

// The file's bytes for what the search left in the state. The API source's record follows the
// five only when it was asked (apiAsked), so a search without it keeps the five-record form.
QByteArray encodeLyricsCache(const SearchState &state, bool apiAsked = false);

// A cache file's bytes with the API source's record taken from the state, the other records kept
// byte for byte; the record is added at the end when the file has none.
QByteArray withApiRecord(const QByteArray &bytes, const SearchState &state);

// One stored result, in file order. match is 0 for the page sites, else the listing slot.
struct CachedResult {
    int source = 0;
    int match = 0;
    QString relevancy;
    QString artist;
    QString song;
    QString lyrics;
    // An API source's rows keep these too.
    QString album;
    int seconds = 0;
    QString synced;
};

// Reads what a file holds. A damaged file gives what can be read of it.
QList<CachedResult> decodeLyricsCache(const QByteArray &bytes);

// No search leaves a file this large; one that is, is taken as damaged.
inline constexpr qint64 kMaxCacheFileBytes = 32 * 1024 * 1024;

// The bytes of the cache file at path. No value when there is no regular file there (a symbolic
// link, a folder or a pipe is none) or it is over kMaxCacheFileBytes: the search then runs anew.
std::optional<QByteArray> readLyricsCacheFile(const QString &path);

// Writes the file whole or not at all; false when it did not (a full disk, a name too long, or a
// symbolic link of that name, which is never written through).
bool writeLyricsCache(const QString &path, const QByteArray &bytes);

// Deletes every "*.lyr" of the folder, read-only and dot-names too, and tells the user how it
// went. A symbolic link is removed itself; its target is never touched. remove deletes one
// entry; the first failure stops the clearing.
void clearLyricsCache(const QString &folder, Prompts &prompts,
                      const std::function<bool(const QString &)> &remove = {});

} // namespace melvane
