#pragma once

#include <QRect>
#include <QSize>

namespace melvane {

// Where the lyrics window's body controls go, in twips, for an outer window size.
struct LyricsLayout {
    QSize window;         // the size after the minimum is enforced
    bool fullView = true; // false: only the lyrics box is shown
    QRect Text1;
    QRect ListView1;
    QRect Label1;
    QRect progress1;
    QRect Image16;
    QRect Image17;
    QRect Image18;
    QRect Label13;
    QRect winamp1;
    QRect Label2;
    QRect Image3;
    QRect autoget;
};

inline constexpr int kLyricsMinWidth = 4935;
inline constexpr int kLyricsMinHeight = 3400;
inline constexpr int kLyricsFrameTwips = 60; // sizing frame on each side

LyricsLayout layoutLyricsWindow(QSize windowTwips, bool onlyShowLyrics);

} // namespace melvane
