#include "ui/artwork.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// At twice the scale the artwork is drawn with twice the pixels, not blown up from one scale.
TEST(Artwork, PicturesAreDrawnAtTheScreensPixelRatio)
{
    const QPixmap one = artwork::picture(QStringLiteral("save"), QSize(74, 18), 1.0);
    const QPixmap two = artwork::picture(QStringLiteral("save"), QSize(74, 18), 2.0);
    EXPECT_EQ(one.size(), QSize(74, 18));
    EXPECT_EQ(two.size(), QSize(148, 36));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    EXPECT_EQ(two.deviceIndependentSize(), QSizeF(74, 18)) << "the same size on the screen";
    const QImage blownUp = one.toImage().scaled(148, 36).convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(two.toImage().convertToFormat(QImage::Format_ARGB32), blownUp);
    // The button's grey frame runs down its right edge, one logical pixel wide: drawn twice too
    // large, the picture would show its white inside there.
    EXPECT_LT(qGray(two.toImage().pixel(147, 18)), 0xc0);
    EXPECT_LT(qGray(one.toImage().pixel(73, 9)), 0xc0);
}

} // namespace
