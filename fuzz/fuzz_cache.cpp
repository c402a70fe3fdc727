// The cache file reader on any file, and the writer on what it read.
#include "model/searchstate.h"
#include "results/lyricscache.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    melvane::SearchState state;
    for (const melvane::CachedResult &result : melvane::decodeLyricsCache(
             QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        if (result.source < 0 || result.source >= melvane::kSourceCount || result.match < 0 ||
            result.match >= melvane::kListingSlotCount)
            __builtin_trap();
        if (result.source == 3)
            state.listingMatches[result.match].lyrics = result.lyrics;
        else
            state.slots[result.source].lyrics = result.lyrics;
    }
    melvane::encodeLyricsCache(state);
    return 0;
}
