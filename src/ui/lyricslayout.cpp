#include "lyricslayout.h"

#include <algorithm>

namespace melvane {

namespace {

constexpr int kTextLeft = 120;
constexpr int kTextTop = 320;
constexpr int kListHeight = 1575;
constexpr int kGap = 100;
constexpr int kRowStep = 400;
constexpr int kFrame = kLyricsFrameTwips;
constexpr int kTitle = kLyricsTitleTwips;
constexpr int kTitlePicture = 2400;
constexpr int kTitleEnd = 120;
constexpr int kButtonWidth = 240;
constexpr int kButtonHeight = 225;
constexpr int kButtonTop = 38;
constexpr int kMargin = 120;
constexpr int kProgressLeft = 1320;
constexpr int kPicturesLeft = 3000;  // the save picture where the window is smallest
constexpr int kPicturesWidth = 4005; // from the save picture's left to the player song's right

} // namespace

LyricsLayout layoutLyricsWindow(QSize windowTwips, bool onlyShowLyrics)
{
    LyricsLayout layout;
    const int w = std::max(windowTwips.width(), kLyricsMinWidth);
    const int h = std::max(windowTwips.height(), kLyricsMinHeight);
    layout.window = {w, h};
    layout.fullView = !onlyShowLyrics;

    layout.Image5 = {w - kTitleEnd - kMargin, 0, kTitleEnd, kTitle};
    layout.Image2 = {w - kTitleEnd - kButtonWidth - kMargin, kButtonTop, kButtonWidth,
                     kButtonHeight};
    layout.Image15 = {w - kTitleEnd - kButtonWidth - kButtonWidth - kMargin, kButtonTop,
                      kButtonWidth, kButtonHeight};
    layout.Image6 = {0, kTitle, w, 45};
    layout.Image4 = {0, 0, w, kTitle};
    layout.Image12 = {0, kTitle, w, 15};
    layout.Image1 = {0, 0, kTitlePicture, kTitle};
    layout.Image7 = {0, 0, kFrame, h};
    layout.Image8 = {0, h - kFrame, kFrame, kFrame};
    layout.Image10 = {w - kFrame, h - kFrame, kFrame, kFrame};
    layout.Image9 = {w - kFrame, 0, kFrame, kFrame};
    layout.Image11 = {w - kFrame, 0, kFrame, h};
    layout.Image13 = {0, h - kFrame, w, kFrame};
    layout.Image14 = {0, 0, w, h};

    layout.heading = {kTextLeft, kTextTop, w - 300, kLyricsHeadingTwips - 30};
    const int textTop = kTextTop + kLyricsHeadingTwips;
    if (onlyShowLyrics) {
        layout.Text1 = {kTextLeft, textTop, w - 300, h - 500 - kLyricsHeadingTwips};
        layout.splitter = layout.Text1;
        return layout;
    }

    layout.Text1 = {kTextLeft, textTop, w - 300, h - kLyricsMinHeight};
    const int listTop = layout.Text1.top() + layout.Text1.height() + kGap;
    layout.ListView1 = {layout.Text1.left(), listTop, layout.Text1.width(), kListHeight};
    layout.splitter = layout.Text1.united(layout.ListView1);
    layout.sourceStates = {layout.Text1.left(), listTop + kListHeight + 30, layout.Text1.width(),
                           kLyricsStatesTwips - 45};

    const int row1 = listTop + kListHeight + kLyricsStatesTwips + kGap;
    layout.Label1 = {240, row1, 2655, 255};
    // The save, print and player-song pictures keep to the right end of the row once the window
    // is wider than they need, so that the progress text has the room between: a note such as
    // "Saved 02 Copper Wire.lrc" is twice as wide as the smallest window leaves it.
    const int textRight = layout.Text1.left() + layout.Text1.width();
    const int pictures = std::max(kPicturesLeft, textRight - kPicturesWidth);
    layout.progress1 = {kProgressLeft, row1, pictures - kGap - kProgressLeft, 255};
    layout.Image16 = {pictures, row1, 1110, 270};
    layout.Image17 = {pictures + 1200, row1, 1110, 270};
    layout.Image18 = {pictures + 2400, row1, 1605, 270};

    const int row2 = row1 + kRowStep;
    layout.Label13 = {240, row2, 1815, 255};
    layout.winamp1 = {1320, row2, w - 1700, 255};

    const int row3 = row2 + kRowStep;
    layout.Label2 = {240, row3, 1095, 255};
    layout.Image3 = {1320, row3, 1665, 270};
    layout.autoget = {3360, row3, 3735, 315};
    return layout;
}

} // namespace melvane
