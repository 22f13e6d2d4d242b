/*
 * Checks the base layer of the bitmap code: how PixelImage sizes, clears, copies and lazily takes
 * its pixels, how an operator picks its size, and how the curve tables and compositeOver compute
 * their bytes. The image tests depend on call order, since a resize to the same size keeps pixels
 * while another size yields opaque black. The operator test joins two operators with connect and
 * then watches the size and the dirty state. Curve and compositing results are compared with
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bitmap/bitmap_operator.h"
#include "bitmap/composite.h"
#include "bitmap/curve_tables.h"
#include "bitmap/parallel.h"

namespace zf {
namespace {

// A bitmap operator that keeps the default size rule and execute.
class PlainBitmap : public BitmapOperator {
public:
    PlainBitmap(int w, int h) : BitmapOperator(w, h) {}
    int getTypeId() const override { return 999; }
};

// In place, as copyRowsReversed does it between two pictures: odd heights keep their middle row.
TEST(PixelImage, RowsReversedInPlaceMatchRowsReversedIntoACopy)
{
    // One row, even and odd heights and a width of 0, where both vectors are empty. With at most
    // 24 pixels, each red value is unique, so a misplaced pixel shows.
    for (const Vector2i size : {Vector2i{3, 1}, Vector2i{3, 2}, Vector2i{2, 5}, Vector2i{4, 6}, Vector2i{0, 3}}) {
        std::vector<Rgba8> pixels(static_cast<std::size_t>(size.x * size.y));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = Rgba8{static_cast<std::uint8_t>(i), 0, 0, 255};
        std::vector<Rgba8> copied(pixels.size());
        // The copy has to be made first, because reverseRows overwrites its source.
        copyRowsReversed(pixels.data(), copied.data(), size.x, size.y);
        reverseRows(pixels.data(), size.x, size.y);
        EXPECT_EQ(pixels, copied) << size.x << " x " << size.y;
    }
}

TEST(PixelImage, NewImagesAreZeroAndResizedImagesOpaqueBlack)
{
    PixelImage image(3, 2);
    EXPECT_EQ(image.at(2, 1), transparentBlack);
    image.at(0, 0) = Rgba8{1, 2, 3, 4};
    image.resize({3, 2});
    EXPECT_EQ(image.at(0, 0), (Rgba8{1, 2, 3, 4})) << "same size keeps the pixels";
    image.resize({4, 1});
    EXPECT_EQ(image.pixelCount(), 4u);
    EXPECT_EQ(image.at(3, 0), opaqueBlack);
    image.resize({0, 5});
    EXPECT_TRUE(image.empty());
    image.resize({-2, -2});
    EXPECT_TRUE(image.empty());
}

// Pixels are taken when first reached, by a writer or a reader, and copies keep what they would
// have been.
TEST(PixelImage, HoldsNoMemoryUntilItsPixelsAreReached)
{
    PixelImage image(300, 200);
    EXPECT_EQ(image.bytesHeld(), 0u);
    image.resize({400, 100});
    EXPECT_EQ(image.bytesHeld(), 0u);
    EXPECT_EQ(image.pixelCount(), 40000u);
    // The copy is const, so at() reads through the const path, and that alone makes the copy take
    // its memory while the original still holds none.
    const PixelImage copy = image;
    EXPECT_EQ(copy.at(399, 99), opaqueBlack) << "a copy of a sized image reads as its blank";
    EXPECT_EQ(copy.bytesHeld(), 40000u * sizeof(Rgba8));
    EXPECT_EQ(image.bytesHeld(), 0u);
    image.fill(Rgba8{5, 6, 7, 8});
    EXPECT_EQ(image.at(0, 0), (Rgba8{5, 6, 7, 8}));
    PixelImage moved = std::move(image);
    EXPECT_EQ(moved.at(399, 99), (Rgba8{5, 6, 7, 8}));
}

// The first to reach a resized image's pixels may be the threads that share out its rows.
TEST(PixelImage, RowsFirstWrittenFromManyThreadsAreAllKept)
{
    PixelImage image;
    // The width grows from 256 to 275, because a resize to an unchanged size would keep the pixels
    // of the round before.
    for (int round = 0; round < 20; ++round) {
        const Vector2i size{256 + round, 512};
        image.resize(size);
        parallelRows(size.x, size.y, [&](int first, int last) {
            for (int y = first; y < last; ++y)
                std::fill(image.row(y), image.row(y) + size.x, Rgba8{static_cast<std::uint8_t>(y), 1, 2, 3});
        });
        // Red holds the row number modulo 256, so row 300 reads 44.
        for (int y = 0; y < size.y; ++y)
            ASSERT_EQ(image.at(size.x - 1, y).r, static_cast<std::uint8_t>(y)) << "round " << round << " row " << y;
    }
}

TEST(BitmapOperator, SizeFollowsTheFirstInputAtInvalidateOrDefaults)
{
    PlainBitmap source(128, 64);
    PlainBitmap lonely(256, 256);
    PlainBitmap follower(512, 512);
    connect(source, follower);

    // With no input, execute drops the 256 x 256 given to the constructor.
    lonely.execute();
    EXPECT_EQ(lonely.getImage().size(), defaultBitmapSize);
    EXPECT_EQ(lonely.getImage().at(5, 5), opaqueBlack);

    // invalidate alone takes over the 128 x 64 of the source; the operator stays dirty because
    // nothing has been computed.
    follower.invalidate();
    EXPECT_EQ(follower.getImage().width(), 128);
    EXPECT_EQ(follower.getImage().height(), 64);
    EXPECT_TRUE(follower.isDirty());
}

TEST(CurveTables, ExponentBytesShapeTheRamp)
{
    const CurveTables t = buildCurveTables(Rgba8{128, 0, 64, 192});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t[0][i], i) << "128 is the identity";
        EXPECT_EQ(t[1][i], 256) << "0 makes every entry 256";
    }
    // 64 -> x = 0.5: sqrt(i / 256) * 256.
    EXPECT_EQ(t[2][64], 128);
    EXPECT_EQ(t[2][1], 16);
    // 192 -> x = 1.5^6 = 11.390625: (128/256)^x * 256 = 0.09...
    EXPECT_EQ(t[3][128], 0);
    // About 244.84, truncated to 244. The power is narrowed to float before the multiplication.
    EXPECT_EQ(t[3][255], static_cast<int>(static_cast<float>(std::pow(255.0 / 256.0, 11.390625)) * 256.0f));
}

TEST(CompositeOver, OpaqueReplacesAndTransparentKeepsColour)
{
    // An opaque top gives D = 0, alpha 255 and E = 255, so nothing of the lower pixel remains,
    // whatever its alpha.
    for (Rgba8 s : {Rgba8{1, 2, 3, 0}, Rgba8{200, 100, 50, 255}, Rgba8{9, 9, 9, 128}})
        EXPECT_EQ(compositeOver(Rgba8{10, 20, 30, 255}, s), (Rgba8{10, 20, 30, 255}));
    // D = (255 * 255) >> 8 = 254, so alpha is 255 - 254 = 1 rather than 0, and E = 0 leaves the
    // lower colour.
    EXPECT_EQ(compositeOver(Rgba8{99, 98, 97, 0}, Rgba8{5, 6, 7, 0}), (Rgba8{5, 6, 7, 1}));
    // Half over half: D = (127 * 127) >> 8 = 63, alpha 192, E = 128 * 255 / 192 = 170.
    EXPECT_EQ(compositeOver(Rgba8{255, 0, 0, 128}, Rgba8{0, 0, 255, 128}), (Rgba8{170, 0, 85, 192}));
}

} // namespace
} // namespace zf
