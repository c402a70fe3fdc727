#pragma once

#include <array>

namespace melvane {

// How a source is asked and how its answer is read.
enum class SourceKind {
    Page,    // one page over HTTP/1.0, one cut
    Listing, // a listing of matches whose song pages are fetched one at a time
    Api,     // JSON over HTTPS
};

// The kind of every source, in the order of their indices and of their boxes. The number of
// sources and which one is the listing are read from here and nowhere else.
inline constexpr std::array kSourceKinds{SourceKind::Page,    SourceKind::Page, SourceKind::Page,
                                         SourceKind::Listing, SourceKind::Page, SourceKind::Api};

inline constexpr int kSourceCount = int(kSourceKinds.size());

constexpr int indexOfKind(SourceKind kind)
{
    for (int i = 0; i < kSourceCount; ++i) {
        if (kSourceKinds[i] == kind)
            return i;
    }
    return -1;
}

inline constexpr int kListingSource = indexOfKind(SourceKind::Listing);
static_assert(kListingSource >= 0, "one source is the listing");
inline constexpr int kLrclibSource = indexOfKind(SourceKind::Api);
static_assert(kLrclibSource >= 0, "one source is LRCLIB");

} // namespace melvane
