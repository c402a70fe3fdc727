#pragma once

#include <QRect>
#include <QSize>

namespace melvane {

// Where the lyrics window's pictures and controls go, in twips, for an outer window size. The
// frame and title pictures are placed on the whole window; the body controls inside the sizing
// frame, kLyricsFrameTwips in from the window's edges.
struct LyricsLayout {
    QSize window;         // the size after the minimum is enforced
    bool fullView = true; // false: only the lyrics box is shown

    QRect Image14; // background
    QRect Image4;  // title-bar strip
    QRect Image1;  // title picture
    QRect Image15; // close
    QRect Image2;  // maximise
    QRect Image5;  // right end of the title bar
    QRect Image6;  // band below the title
    QRect Image12;
    QRect Image9;   // upper right corner
    QRect Image7;   // left edge
    QRect Image11;  // right edge
    QRect Image8;   // lower left corner
    QRect Image10;  // lower right corner
    QRect Image13;  // lower edge
    QRect heading;  // names what the lyrics box shows
    QRect splitter; // holds the lyrics box above the result list; the user moves the split
    QRect Text1;
    QRect ListView1;
    QRect sourceStates; // one mark per source under the list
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
inline constexpr int kLyricsHeadingTwips = 270;
inline constexpr int kLyricsStatesTwips = 300; // the row of source marks and its gap
// The design's smallest window, with room for the heading and the source marks.
inline constexpr int kLyricsMinHeight = 3400 + kLyricsHeadingTwips + kLyricsStatesTwips;
inline constexpr int kLyricsFrameTwips = 60; // sizing frame on each side
inline constexpr int kLyricsTitleTwips = 300;

LyricsLayout layoutLyricsWindow(QSize windowTwips, bool onlyShowLyrics);

} // namespace melvane
