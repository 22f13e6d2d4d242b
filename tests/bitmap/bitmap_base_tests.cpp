#include <gtest/gtest.h>

#include <cmath>

#include "bitmap/bitmap_operator.h"
#include "bitmap/composite.h"
#include "bitmap/curve_tables.h"

namespace zf {
namespace {

// A bitmap operator that keeps the default size rule and execute.
class PlainBitmap : public BitmapOperator {
public:
    PlainBitmap(int w, int h) : BitmapOperator(w, h) {}
    int getTypeId() const override { return 999; }
};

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

TEST(BitmapOperator, SizeFollowsTheFirstInputAtInvalidateOrDefaults)
{
    PlainBitmap source(128, 64);
    PlainBitmap lonely(256, 256);
    PlainBitmap follower(512, 512);
    connect(source, follower);

    lonely.execute();
    EXPECT_EQ(lonely.getImage().size(), defaultBitmapSize);
    EXPECT_EQ(lonely.getImage().at(5, 5), opaqueBlack);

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
    EXPECT_EQ(t[3][255], static_cast<int>(static_cast<float>(std::pow(255.0 / 256.0, 11.390625)) * 256.0f));
}

TEST(CompositeOver, OpaqueReplacesAndTransparentKeepsColour)
{
    for (Rgba8 s : {Rgba8{1, 2, 3, 0}, Rgba8{200, 100, 50, 255}, Rgba8{9, 9, 9, 128}})
        EXPECT_EQ(compositeOver(Rgba8{10, 20, 30, 255}, s), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(compositeOver(Rgba8{99, 98, 97, 0}, Rgba8{5, 6, 7, 0}), (Rgba8{5, 6, 7, 1}));
    // Half over half: D = (127 * 127) >> 8 = 63, alpha 192, E = 128 * 255 / 192 = 170.
    EXPECT_EQ(compositeOver(Rgba8{255, 0, 0, 128}, Rgba8{0, 0, 255, 128}), (Rgba8{170, 0, 85, 192}));
}

} // namespace
} // namespace zf
