#pragma once

#include "model/sourcekinds.h"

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
    std::array<bool, kSourceCount> sourceEnabled = [] {
        std::array<bool, kSourceCount> all{};
        all.fill(true);
        return all;
    }();
};

} // namespace melvane
