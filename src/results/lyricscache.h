#pragma once

#include "model/searchresult.h"
#include "model/siterules.h"
#include "platform/atomicwrite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <span>

namespace melvane {

class Prompts;
class ResultStore;
class SourceTable;

// The cache file of a search: "<folder>/<artist> - <song>.lyr". The names are already cleaned
// of the characters a file name cannot hold.
QString cacheFilePath(const QString &folder, const QString &artist, const QString &song);

// Five records, sources 0 to 4, each ended by the characters 1, 2, 3; a listing match ends with
// the character 2. Nothing is escaped.
inline const QString kRecordTerminator = QStringLiteral("\x01\x02\x03");
inline const QChar kMatchTerminator = QChar(2);

// The file's bytes for what a search found: a record for each page site and the listing, in
// table order; LRCLIB's record only when it answered (apiAnswered), so a search without it keeps
// the five-record form; then the pick, when the person chose a row other than the first.
QByteArray encodeLyricsCache(const SourceTable &table, const ResultStore &store,
                             bool apiAnswered = false, std::optional<RowKey> pick = {});

// LRCLIB's record for what the store holds of source, without its terminator.
QByteArray apiRecord(const ResultStore &store, int source);
// The pick record of a row: "pick:<source>:<number>", which no reader before it takes for a
// source's record.
QByteArray pickRecord(RowKey pick);

// A cache file's bytes with the record of key (its text before the first ":") replaced by
// record, or dropped when record is empty; a record not yet there is added at the end. Every
// other record is kept byte for byte.
QByteArray withRecord(const QByteArray &bytes, const QByteArray &key, const QByteArray &record);

// One stored result, in file order. number is 0 for the page sites, else the match's number in
// its record, from 1.
struct CachedResult {
    int source = 0;
    int number = 0;
    QString relevancy;
    QString artist;
    QString song;
    QString lyrics;
    // An API source's rows keep these too.
    QString album;
    int seconds = 0;
    QString synced;
    QString lyricsfile;
};

// What a file holds: its results, which sources have a record (found or not), and the pick.
struct CachedSearch {
    QList<CachedResult> results;
    QList<int> recorded;
    std::optional<RowKey> pick;
};

// Reads what a file holds. A damaged file gives what can be read of it; of two records of one
// source the first counts, and a result without lyrics is none.
CachedSearch decodeLyricsCache(const QByteArray &bytes,
                               std::span<const SiteRule> rules = kSiteRules);

// No search leaves a file this large; one that is, is taken as damaged.
inline constexpr qint64 kMaxCacheFileBytes = 32 * 1024 * 1024;

// The bytes of the cache file at path. No value when there is no regular file there (a symbolic
// link, a folder or a pipe is none) or it is over kMaxCacheFileBytes: the search then runs anew.
std::optional<QByteArray> readLyricsCacheFile(const QString &path);

// Writes the file whole or not at all, and says why not (a full disk, a name too long, or a
// symbolic link of that name, which is never written through).
WriteOutcome writeLyricsCache(const QString &path, const QByteArray &bytes);

// Deletes every "*.lyr" of the folder, read-only and dot-names too, and tells the user how it
// went. A symbolic link is removed itself; its target is never touched. remove deletes one
// entry; the first failure stops the clearing.
void clearLyricsCache(const QString &folder, Prompts &prompts,
                      const std::function<bool(const QString &)> &remove = {});

} // namespace melvane
