// The cache file reader on any file, and the writer on what it read and on the input as lyrics:
// whatever the fields hold, a file written back reads as exactly the records and matches that
// were written, and never a match past slot 100.
#include "model/searchstate.h"
#include "model/sourcetable.h"
#include "platform/codec1252.h"
#include "results/listingwalk.h"
#include "results/lrclib.h"
#include "results/lyricscache.h"
#include "results/resultstore.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace melvane;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool hasLyrics(const ResultStore &store, RowKey key)
{
    const FoundMatch *match = store.find(key);
    return match && !match->lyrics.isEmpty();
}

// The listing matches the writer stores: from slot 0 or 1 up to the first empty one, at most
// slots 0 to 99.
int writtenMatches(const ResultStore &store)
{
    int slot = hasLyrics(store, {kListingSource, 0}) ? 0 : 1;
    const int first = slot;
    while (slot < kListingSlotCount - 1 && hasLyrics(store, {kListingSource, slot}))
        ++slot;
    return slot - first;
}

// The API rows the writer stores: in number order up to the first without lyrics.
int writtenApiRows(const ResultStore &store)
{
    int rows = 0;
    for (const auto &[number, match] : store.matchesOf(kLrclibSource)) {
        if (match->lyrics.isEmpty())
            break;
        ++rows;
    }
    return rows;
}

// The input as the lyrics of a page site and of a listing match: each reads back as one row
// holding the input less characters 1, 2 and 3.
void checkLyricsRoundTrip(const QByteArray &input)
{
    const QString text = codec1252::toUnicode(input);
    QString kept = text;
    kept.removeIf([](QChar c) { return c.unicode() >= 1 && c.unicode() <= 3; });
    if (kept.isEmpty())
        return;
    const SourceTable table;
    SearchState search;
    ResultStore store(search, table);
    store.match({0, 0}) = {QStringLiteral("High"), {}, {}, {}, 0, text, {}};
    store.match({kListingSource, 1}) = {
        QStringLiteral("High"), QStringLiteral("a"), QStringLiteral("s"), {}, 0, text, {}};
    const QList<CachedResult> read = decodeLyricsCache(encodeLyricsCache(table, store)).results;
    check(read.size() == 2);
    check(read[0].source == 0 && read[0].lyrics == kept);
    check(read[1].source == kListingSource && read[1].number == 1 && read[1].lyrics == kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    checkLyricsRoundTrip(input);

    const SourceTable table;
    SearchState search;
    ResultStore store(search, table);
    const CachedSearch cached = decodeLyricsCache(input);
    for (const CachedResult &result : cached.results) {
        check(result.source >= 0 && result.source < kSourceCount);
        check(!result.lyrics.isEmpty());
        if (kSiteRules[result.source].kind == SourceKind::Api)
            check(result.number >= 1 && result.number <= lrclib::kApiMatchCount);
        else if (result.source == kListingSource)
            // Slot 100 is the last one read.
            check(result.number >= 1 && result.number < kListingSlotCount);
        else
            check(result.number == 0);
        store.match({result.source, result.number}) = {
            result.relevancy, result.artist, result.song,  result.album,
            result.seconds,   result.lyrics, result.synced};
        store.match({result.source, result.number}).lyricsfile = result.lyricsfile;
    }

    // Characters 1, 2 and 3 inside a field must not forge a record or a match.
    std::array<int, kSourceCount> rows{};
    const CachedSearch written =
        decodeLyricsCache(encodeLyricsCache(table, store, true, cached.pick));
    check(written.pick == cached.pick);
    for (const CachedResult &result : written.results)
        ++rows[result.source];
    for (int source = 0; source < kSourceCount; ++source) {
        if (kSiteRules[source].kind == SourceKind::Api)
            check(rows[source] == writtenApiRows(store));
        else if (source == kListingSource)
            check(rows[source] == writtenMatches(store));
        else
            check(rows[source] == (hasLyrics(store, {source, 0}) ? 1 : 0));
    }
    return 0;
}
