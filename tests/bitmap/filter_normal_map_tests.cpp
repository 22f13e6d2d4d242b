/*
 * Checks the conversion of a height image, read from red, into a normal map with the height kept
 * in alpha. Ramps with a constant step give normals that can be computed by hand, mostly through a
 * connected NormalMap operator. Further tests pin down which neighbours a slope uses at the edges
 * and in images one pixel across. Random heights and strengths compare normalMapImage with the
 * plain version in the oracle namespace, and extreme strengths do so through the operator.
 */
#include <gtest/gtest.h>

#include <limits>

#include "bitmap/filter_fixtures.h"
#include "bitmap/normal_map.h"
#include "bitmap/oracle/normal_map.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Parameter 0 is the strength, the only value the blob test writes as well.
PixelImage throughOperator(const PixelImage& heights, float strength)
{
    FixedBitmap input(heights);
    NormalMap op(512, 512);
    connect(input, op);
    test::setFloat(op, 0, strength);
    op.execute();
    return op.getImage();
}

// Takes a plain function pointer, so lambdas passed here cannot capture. Heights must fit a byte;
// the 9s in the other channels would show up if anything but red were read.
PixelImage heightImage(int w, int h, int (*height)(int x, int y))
{
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = Rgba8{static_cast<std::uint8_t>(height(x, y)), 9, 9, 9};
    return image;
}

TEST(NormalMap, FlatHeightsPointStraightUpAndKeepTheHeightInAlpha)
{
    // With no slope the normal is (0, 0, 1), stored as n x 127 + 128 = (128, 128, 255), so neither
    // the size nor the sign of the strength may matter.
    for (float strength : {1.0f, 64.0f, -3.5f, 0.0f})
        EXPECT_TRUE(sameImage(test::filled(8, 4, Rgba8{128, 128, 255, 77}),
                              throughOperator(test::filled(8, 4, Rgba8{77, 1, 2, 3}), strength)))
            << strength;
}

TEST(NormalMap, SlopeTiltsTheNormalAndANegativeStrengthFlipsIt)
{
    // Heights rise by 4 per column: dx = R(x) - R(x + 1) = -4, dy = 0. With strength 64,
    // z = 4 and n = (-4, 0, 4) / sqrt(32).
    const PixelImage ramp = heightImage(16, 4, [](int x, int) { return 10 + 4 * x; });
    const PixelImage up = throughOperator(ramp, 64.0f);
    EXPECT_EQ(up.at(5, 2), (Rgba8{38, 128, 217, 30})); // -0.7071 x 127 + 128 = 38.2
    const PixelImage flipped = throughOperator(ramp, -64.0f);
    // The sign turns x around: 0.7071 x 127 + 128 = 217.8, truncated to 217. Blue stays, and alpha
    // is the height 10 + 4 x 5 = 30.
    EXPECT_EQ(flipped.at(5, 2), (Rgba8{217, 128, 217, 30}));
    // Rows: dy = R(y + 1) - R(y).
    const PixelImage rows = heightImage(4, 16, [](int, int y) { return 200 - 4 * y; });
    // Row 5 has height 200 - 20 = 180 and dy = -4, so green takes the value red had on the ramp.
    EXPECT_EQ(throughOperator(rows, 64.0f).at(1, 5), (Rgba8{128, 38, 217, 180}));
}

TEST(NormalMap, LastColumnAndRowAreNeverNeighbours)
{
    // Only the last column and row differ: every slope is taken through size - 1 and skips them.
    const PixelImage heights = heightImage(5, 4, [](int x, int y) { return x == 4 || y == 3 ? 250 : 50; });
    // The last column and row come out flat themselves: their height reaches alpha, but not even
    // their own slope.
    const PixelImage out = throughOperator(heights, 10.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out.at(x, y), (Rgba8{128, 128, 255, heights.at(x, y).r})) << x << ", " << y;
    // The slope at column W - 2 is taken towards column 0.
    const PixelImage edge = heightImage(5, 1, [](int x, int) { return x == 0 ? 96 : 100; });
    // Column 4 is also 100, so using it as the neighbour would give no slope and a red of 128.
    EXPECT_EQ(throughOperator(edge, 64.0f).at(3, 0).r, 217) << "dx = 100 - 96: the normal tilts the other way";
}

TEST(NormalMap, ImagesOfOnePixelAcrossHaveNoSlopeAlongThatAxis)
{
    const PixelImage column = heightImage(1, 6, [](int, int y) { return 10 + 4 * y; });
    const PixelImage out = throughOperator(column, 64.0f);
    // At row 2 the step is R(3) - R(2) = 4, which tilts green to 217; red stays at 128 because the
    // only column has no neighbour.
    EXPECT_EQ(out.at(0, 2), (Rgba8{128, 217, 217, 18}));
    const PixelImage line = heightImage(6, 1, [](int x, int) { return 10 + 4 * x; });
    EXPECT_EQ(throughOperator(line, 64.0f).at(2, 0), (Rgba8{38, 128, 217, 18}));
    EXPECT_EQ(throughOperator(heightImage(1, 1, [](int, int) { return 5; }), 2.0f).at(0, 0), (Rgba8{128, 128, 255, 5}));
}

TEST(NormalMap, FastVersionMatchesThePlainOneByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        test::Random rnd(seed);
        const Vector2i size = sizes[seed % sizes.size()];
        // Strengths run from -64 to 64 in steps of 1/64, each exact in a float, and 0 can occur.
        const float strength = static_cast<float>(rnd.pick(-4096, 4096)) / 64.0f;
        const PixelImage heights = rnd.chance(50) ? rnd.image(size.x, size.y) : rnd.smoothImage(size.x, size.y);
        PixelImage expected(size.x, size.y);
        oracle::plainNormalMap(heights, strength, expected);
        PixelImage actual(size.x, size.y);
        // Called directly, so the output has to be sized beforehand; the operator fits its own
        // image.
        normalMapImage(heights, strength, actual);
        EXPECT_TRUE(sameImage(expected, actual)) << "seed " << seed << ", " << size.x << "x" << size.y << ", strength " << strength;
    }
}

// A linked strength can be anything a float node holds; every such value gives defined bytes,
// the same in both versions.
TEST(NormalMap, ExtremeStrengthsMatchThePlainVersion)
{
    test::Random rnd(40);
    const PixelImage heights = rnd.image(9, 7);
    const float inf = std::numeric_limits<float>::infinity();
    // -1e-40f is below the smallest normal float and 3e38f is close to the largest, so dividing by
    // or multiplying with them can underflow or overflow.
    for (float strength : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e-30f, -1e-40f, 3e38f}) {
        PixelImage expected(9, 7);
        oracle::plainNormalMap(heights, strength, expected);
        EXPECT_TRUE(sameImage(expected, throughOperator(heights, strength))) << strength;
    }
    // An infinite strength makes z 0: the normals lie flat in the picture plane.
    EXPECT_EQ(throughOperator(heightImage(4, 4, [](int x, int) { return 10 + 4 * x; }), inf).at(1, 1).b, 128);
}

TEST(NormalMap, WithoutInputTheImageIsOpaqueBlackAtTheDefaultSize)
{
    // The 64 x 64 given to the constructor is replaced by the default size on execute.
    NormalMap op(64, 64);
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(512, 512, opaqueBlack), op.getImage()));
}

TEST(NormalMap, LoadsItsStrengthFromTheBlob)
{
    BlobWriter w;
    w.byte(0);
    // 2.5 has an exact binary form, so the comparison with 2.5f below can be byte for byte; a
    // value such as 0.1 would already be rounded.
    w.fixed24(2.5);
    test::Random rnd(6);
    FixedBitmap input(rnd.image(16, 16));
    NormalMap op(512, 512);
    connect(input, op);
    BlobReader in(w.bytes());
    op.load(in);
    // The leading byte and the number must be all that load reads.
    EXPECT_TRUE(in.atEnd());
    op.execute();
    PixelImage expected(16, 16);
    oracle::plainNormalMap(input.getImage(), 2.5f, expected);
    EXPECT_TRUE(sameImage(expected, op.getImage()));
}

} // namespace
} // namespace zf
