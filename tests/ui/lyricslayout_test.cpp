/*
 * Checks layoutLyricsWindow, which turns a window size in twips and a lyrics-only flag into a
 * LyricsLayout holding the rectangle of every part. No widget is built: each test calls the
 * function and reads the rectangles back. The tests pin exact coordinates at the smallest size and
 * check that a taller window moves the lower parts by the same amount. They also check that frame
 * pieces stay anchored to the window edges and that the picture row is right-aligned with the
 * progress text filling what is left.
 */
#include "ui/lyricslayout.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

TEST(LyricsLayout, TheSmallestWindow)
{
    // Asking for 3000 by 2000 twips, below the smallest size, gives back a window of 4935 by 3970,
    // so the size is raised to the minimum before anything is placed. At that size nothing is left
    // over for the lyrics box, whose height is 0.
    const LyricsLayout full = layoutLyricsWindow({3000, 2000}, false);
    EXPECT_EQ(full.window, QSize(4935, 3970));
    EXPECT_EQ(full.heading, QRect(120, 320, 4635, 240));
    EXPECT_EQ(full.Text1, QRect(120, 590, 4635, 0));
    EXPECT_EQ(full.ListView1, QRect(120, 690, 4635, 1575));
    // The splitter runs from the box's top at 590 to the list's bottom at 690 + 1575 = 2265, so
    // its height is 1675. That height holds the 0-high box, a 100-twip handle and the list.
    EXPECT_EQ(full.splitter, QRect(120, 590, 4635, 1675)) << "the box, the gap and the list";
    EXPECT_EQ(full.sourceStates, QRect(120, 2295, 4635, 255));
    EXPECT_EQ(full.progress1.top(), 2665);
    for (const QRect &rowOne : {full.Label1, full.Image16, full.Image17, full.Image18})
        EXPECT_EQ(rowOne.top(), 2665);
    EXPECT_EQ(full.winamp1, QRect(1320, 3065, 3235, 255));
    EXPECT_EQ(full.Label13.top(), 3065);
    EXPECT_EQ(full.Image3.top(), 3465);
    EXPECT_EQ(full.Label2.top(), 3465);
    EXPECT_EQ(full.autoget.top(), 3465);
    EXPECT_TRUE(full.fullView);

    // In the lyrics-only view the box takes the room the list and the rows below had, running 3200
    // twips from 590 down to 3790.
    const LyricsLayout only = layoutLyricsWindow({4935, 3400}, true);
    EXPECT_EQ(only.heading, QRect(120, 320, 4635, 240));
    EXPECT_EQ(only.Text1, QRect(120, 590, 4635, 3200));
    EXPECT_EQ(only.splitter, only.Text1);
    EXPECT_FALSE(only.fullView);
}

TEST(LyricsLayout, ATallerWindowGrowsOnlyTheLyricsBox)
{
    // The two windows differ by 1000 twips of height only, so every vertical change below is
    // expected to be exactly 1000.
    const LyricsLayout before = layoutLyricsWindow({9270, 8685}, false);
    const LyricsLayout after = layoutLyricsWindow({9270, 9685}, false);
    // All the extra height goes to the lyrics box: the list keeps 1575 and every part below the
    // box moves down by 1000 instead of growing.
    EXPECT_EQ(after.Text1.height(), before.Text1.height() + 1000);
    EXPECT_EQ(after.Text1.width(), before.Text1.width());
    EXPECT_EQ(after.ListView1.height(), 1575);
    EXPECT_EQ(after.ListView1.top(), before.ListView1.top() + 1000);
    EXPECT_EQ(after.winamp1, before.winamp1.translated(0, 1000));
    EXPECT_EQ(after.sourceStates, before.sourceStates.translated(0, 1000));
    EXPECT_EQ(after.Image13.top(), before.Image13.top() + 1000);

    // Lyrics only and back: the same width as before.
    EXPECT_EQ(layoutLyricsWindow({9270, 8685}, true).Text1.width(), before.Text1.width());
}

TEST(LyricsLayout, TheFrameFollowsTheWindowEdges)
{
    // Picture sizes are read back from the layout rather than fixed, so only the anchoring to the
    // 6000 by 5000 edges is checked.
    const LyricsLayout layout = layoutLyricsWindow({6000, 5000}, false);
    // Image5, Image2 and Image15 sit side by side from the right, the row ending 120 twips inside
    // the window's edge.
    EXPECT_EQ(layout.Image5.left(), 6000 - layout.Image5.width() - 120);
    EXPECT_EQ(layout.Image2.left(), 6000 - layout.Image5.width() - layout.Image2.width() - 120);
    EXPECT_EQ(layout.Image15.left(),
              6000 - layout.Image5.width() - layout.Image2.width() - layout.Image15.width() - 120);
    EXPECT_EQ(layout.Image4.width(), 6000);
    EXPECT_EQ(layout.Image6.width(), 6000);
    EXPECT_EQ(layout.Image12.width(), 6000);
    EXPECT_EQ(layout.Image7.height(), 5000);
    EXPECT_EQ(layout.Image11.height(), 5000);
    // QRect's right() and bottom() are inclusive, so right() + 1 is the first twip past the piece;
    // here that is the window's edge.
    EXPECT_EQ(layout.Image11.right() + 1, 6000);
    EXPECT_EQ(layout.Image13.bottom() + 1, 5000);
    EXPECT_EQ(layout.Image8.top(), 5000 - layout.Image8.height());
    EXPECT_EQ(layout.Image10.topLeft(),
              QPoint(6000 - layout.Image10.width(), 5000 - layout.Image10.height()));
    EXPECT_EQ(layout.Image9.left(), 6000 - layout.Image9.width());
    EXPECT_EQ(layout.Image14.size(), QSize(6000, 5000));
}

// The save, print and player-song pictures keep to the right end of their row once the window
// is wider than the smallest, and the progress text has the room they leave: a note such as
// "Saved 02 Copper Wire.lrc" needs about twice what the smallest window gives it.
TEST(LyricsLayout, TheProgressTextHasTheRoomThePicturesLeave)
{
    struct Case {
        const char *name;
        QSize window;
        int picturesLeft;
        int progressWidth;
    };
    // progressWidth is picturesLeft less the progress text's left of 1320 and a 100-twip gap, so
    // 3000 - 1320 - 100 = 1580. The "wider" case is 3000 twips wider than the design's size, and
    // both values grow by exactly 3000.
    const Case cases[] = {
        {"the smallest window", {4935, 3970}, 3000, 1580},
        {"the design's size", {9270, 8685}, 5085, 3665},
        {"wider", {12270, 8685}, 8085, 6665},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LyricsLayout layout = layoutLyricsWindow(c.window, false);
        // The three pictures start 1200 twips apart on the progress row; the last one is wider, at
        // 1605.
        EXPECT_EQ(layout.Image16, QRect(c.picturesLeft, layout.Label1.top(), 1110, 270));
        EXPECT_EQ(layout.Image17, QRect(c.picturesLeft + 1200, layout.Label1.top(), 1110, 270));
        EXPECT_EQ(layout.Image18, QRect(c.picturesLeft + 2400, layout.Label1.top(), 1605, 270));
        EXPECT_EQ(layout.progress1, QRect(1320, layout.Label1.top(), c.progressWidth, 255));
        EXPECT_EQ(layout.progress1.right() + 1 + 100, layout.Image16.left()) << "a gap before";
    }
    // From the design's size on, the pictures end where the lyrics box ends.
    const LyricsLayout design = layoutLyricsWindow({9270, 8685}, false);
    // At 9270 twips wide, Image18 ends at 5085 + 2400 + 1605 - 1 = 9089, which is also the last
    // twip of the lyrics box, 120 + 8970 - 1.
    EXPECT_EQ(design.Image18.right(), design.Text1.right());
}
