#pragma once

#include "results/resultlistview.h"

#include <QString>

namespace melvane {

// What the search engine needs of the windows: the two entry boxes, the source boxes, the search
// button's looks, the lyrics window's list and status, and the window steps of a starting search.
class SearchView : public ResultListView {
public:
    virtual QString artistText() const = 0; // Text1
    virtual QString songText() const = 0;   // Text2
    virtual void setArtistText(const QString &text) = 0;
    virtual void setSongText(const QString &text) = 0;
    virtual void focusArtist() = 0;
    virtual void focusSong() = 0;
    virtual bool isSourceEnabled(int index) const = 0;

    virtual void showSearchReady() = 0;
    virtual void showSearchBusy() = 0;

    // The lyrics window: empty its list and lyrics box; show the status text in progress1.
    virtual void clearResults() = 0;
    virtual void showStatus(const QString &statusText) = 0;
    // The song read from the player window, or "N/A", in the lyrics window's winamp1.
    virtual void showPlayerSong(const QString &song) = 0;

    // Window steps of a starting search: collapse the search window to its compact height unless
    // it is minimised; show the lyrics window (modeless) when it is hidden.
    virtual void collapseToCompact() = 0;
    virtual void popUpLyricsWindow() = 0;
};

} // namespace melvane
