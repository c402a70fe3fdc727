#pragma once

namespace melvane {

// Options read by the search and the lyrics window, each following its box on the search window.
struct OptionFlags {
    bool sortByRelevancy = false;
    bool popupOnSearch = false;
    bool onlyShowLyrics = false;
};

} // namespace melvane
