#pragma once

#include "model/siterules.h"

#include <array>

namespace melvane {

// Options read by the search and the lyrics window, each following its box on the search window.
struct OptionFlags {
    bool sortByRelevancy = false;
    bool popupOnSearch = false;
    bool onlyShowLyrics = false;
    // "Only show high relevancy matches", read each time it matters.
    bool onlyHighRelevancy = false;
    // The source boxes: a search asks the sources whose box is ticked.
    std::array<bool, kMaxSources> sourceEnabled = [] {
        std::array<bool, kMaxSources> all{};
        all.fill(true);
        return all;
    }();
};

} // namespace melvane
