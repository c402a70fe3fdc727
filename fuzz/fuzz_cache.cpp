// The cache file reader on any file, and the writer on what it read and on the input as lyrics:
// whatever the fields hold, a file written back reads as exactly the records and matches that
// were written, and never a match past slot 100.
#include "model/searchstate.h"
#include "platform/codec1252.h"
#include "results/lyricscache.h"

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

// The listing matches the writer stores: from slot 0 or 1 up to the first empty one, at most
// slots 0 to 99.
int writtenMatches(const SearchState &state)
{
    int slot = state.listingMatches[0].lyrics.isEmpty() ? 1 : 0;
    const int first = slot;
    while (slot < kListingSlotCount - 1 && !state.listingMatches[slot].lyrics.isEmpty())
        ++slot;
    return slot - first;
}

// The API rows the writer stores: from the first up to the first without lyrics.
int writtenApiRows(const SearchState &state)
{
    int rows = 0;
    while (rows < kApiMatchCount && !state.apiMatches[rows].lyrics.isEmpty())
        ++rows;
    return rows;
}

// The input as the lyrics of a page site and of a listing match: each reads back as one row
// holding the input less characters 1, 2 and 3.
void checkLyricsRoundTrip(const QByteArray &input)
{
    const QString text = codec1252::toUnicode(input);
    if (text.isEmpty())
        return;
    QString kept = text;
    kept.removeIf([](QChar c) { return c.unicode() >= 1 && c.unicode() <= 3; });
    SearchState state;
    state.slots[0].lyrics = text;
    state.slots[0].resultRelevancy = QStringLiteral("High");
    state.listingMatches[1] = {text, QStringLiteral("a"), QStringLiteral("s"),
                               QStringLiteral("High")};
    const QList<CachedResult> read = decodeLyricsCache(encodeLyricsCache(state));
    check(read.size() == 2);
    check(read[0].source == 0 && read[0].lyrics == kept);
    check(read[1].source == kListingSource && read[1].match == 1 && read[1].lyrics == kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    checkLyricsRoundTrip(input);

    SearchState state;
    for (const CachedResult &result : decodeLyricsCache(input)) {
        check(result.source >= 0 && result.source < kSourceCount);
        if (kSourceKinds[result.source] == SourceKind::Api) {
            check(result.match >= 1 && result.match <= kApiMatchCount);
            state.apiMatches[result.match - 1] = {result.relevancy, result.artist,  result.song,
                                                  result.album,     result.seconds, result.lyrics,
                                                  result.synced};
        } else if (result.source == kListingSource) {
            // Slot 100 is the last one read.
            check(result.match >= 1 && result.match < kListingSlotCount);
            state.listingMatches[result.match] = {result.lyrics, result.artist, result.song,
                                                  result.relevancy};
        } else {
            check(result.match == 0);
            state.slots[result.source].lyrics = result.lyrics;
            state.slots[result.source].resultArtist = result.artist;
            state.slots[result.source].resultSong = result.song;
            state.slots[result.source].resultRelevancy = result.relevancy;
        }
    }

    // Characters 1, 2 and 3 inside a field must not forge a record or a match.
    std::array<int, kSourceCount> rows{};
    for (const CachedResult &result : decodeLyricsCache(encodeLyricsCache(state, true)))
        ++rows[result.source];
    for (int source = 0; source < kSourceCount; ++source) {
        if (kSourceKinds[source] == SourceKind::Api)
            check(rows[source] == writtenApiRows(state));
        else if (source == kListingSource)
            check(rows[source] == writtenMatches(state));
        else
            check(rows[source] == (state.slots[source].lyrics.isEmpty() ? 0 : 1));
    }
    return 0;
}
