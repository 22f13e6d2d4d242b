/*
 * Runs bitmaps through translation, rotation and zoom and checks the pixels that come out. The
 * hand-worked cases go through throughOperator, which hands the settings to a Transform2D by
 * parameter index; the random comparison calls transformImage directly and judges it by the plain
 * computation in oracle. The expected positions rest on one scale of units: 256 is a whole image
 * width or height for translation, and scale one for zoom. The last two cases cover an operator
 * without input and one that takes its settings from a blob.
 */
#include <gtest/gtest.h>

#include "bitmap/filter_fixtures.h"
#include "bitmap/oracle/transform_2d.h"
#include "bitmap/transform_2d.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Parameter indices for the set helpers, in the order in which the load test writes the four
// values.
enum { Translate, Rotation, Zoom, Center };

PixelImage throughOperator(const PixelImage& source, const Transform2DSettings& s)
{
    FixedBitmap input(source);
    Transform2D op(512, 512);
    connect(input, op);
    test::setVector(op, Translate, s.translate);
    test::setInt(op, Rotation, s.rotation);
    test::setVector(op, Zoom, s.zoom);
    test::setVector(op, Center, s.center);
    op.execute();
    return op.getImage();
}

TEST(Transform2D, NeutralSettingsReproduceTheInputForAnyCentre)
{
    test::Random rnd(1);
    const PixelImage source = rnd.image(64, 32);
    // Centres at the origin, in the middle, on the edge and far outside: with no rotation and
    // scale one, the centre has to cancel out.
    for (Vector2i center : {Vector2i{0, 0}, Vector2i{128, 128}, Vector2i{256, 17}, Vector2i{-300, 1000}})
        EXPECT_TRUE(sameImage(source, throughOperator(source, {{0, 0}, 0, {256, 256}, center})))
            << center.x << ", " << center.y;
}

TEST(Transform2D, TranslationShiftsWithWrapAround)
{
    test::Random rnd(2);
    const PixelImage source = rnd.image(256, 256);
    const PixelImage out = throughOperator(source, {{128, 0}, 0, {256, 256}, {0, 0}});
    // The mask wraps because the width is 256: column 196 reads (196 + 128) & 255 = 68.
    for (int y = 0; y < 256; y += 15)
        for (int x = 0; x < 256; x += 7)
            ASSERT_EQ(out.at(x, y), source.at((x + 128) & 255, y)) << x << ", " << y;
    // A quarter down and a negative quarter across.
    const PixelImage both = throughOperator(source, {{-64, 64}, 0, {256, 256}, {30, 200}});
    // Negative positions wrap too: column 11 reads (11 - 64) & 255 = 203.
    for (int y = 0; y < 256; y += 13)
        for (int x = 0; x < 256; x += 11)
            ASSERT_EQ(both.at(x, y), source.at((x - 64) & 255, (y + 64) & 255)) << x << ", " << y;
}

TEST(Transform2D, ZoomZeroSamplesEvery32ndPixel)
{
    test::Random rnd(3);
    const PixelImage source = rnd.image(64, 64);
    // Scale 2^5 on x only: output column x reads column 32 x, wrapped.
    const PixelImage out = throughOperator(source, {{0, 0}, 0, {0, 256}, {0, 0}});
    // With 64 columns, even x reads column 0 and odd x reads column 32.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(out.at(x, y), source.at((32 * x) & 63, y)) << x << ", " << y;
}

TEST(Transform2D, FractionalPositionsBlendNeighboursButNotAcrossTheRightBorder)
{
    PixelImage source(4, 1);
    const std::uint8_t reds[] = {0, 100, 200, 50};
    for (int x = 0; x < 4; ++x)
        source.at(x, 0) = Rgba8{reds[x], 0, 0, 255};
    // zoom 512 is scale 1/32: column x samples position x / 32, fraction 2048 x in 16.16.
    const Transform2DSettings small{{0, 0}, 0, {512, 256}, {0, 0}};
    const PixelImage out = throughOperator(source, small);
    EXPECT_EQ(out.at(0, 0).r, 0);
    EXPECT_EQ(out.at(1, 0).r, 3); // (100 x 2048) >> 16
    EXPECT_EQ(out.at(2, 0).r, 6);
    EXPECT_EQ(out.at(3, 0).r, 9);
    // Shifted into the last column, which is not blended with column 0: 50, not 48.
    const PixelImage last = throughOperator(source, {{192, 0}, 0, {512, 256}, {0, 0}});
    EXPECT_EQ(last.at(1, 0).r, 50);
    // Position 3 + 3/32; a blend with column 0 would give 45 here.
    EXPECT_EQ(last.at(3, 0).r, 50);
}

TEST(Transform2D, FixedPointSamplingMatchesThePlainComputationByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::Random rnd(seed);
        const Vector2i size = sizes[seed % sizes.size()];
        Transform2DSettings s;
        s.translate = {rnd.pick(-300, 300), rnd.pick(-300, 300)};
        s.rotation = rnd.pick(-300, 300);
        s.zoom = {rnd.pick(0, 600), rnd.pick(0, 600)};
        s.center = {rnd.pick(-50, 300), rnd.pick(-50, 300)};
        // Five of the forty seeds come here: 8, 16, 24, 32 and 40.
        if (seed % 8 == 0) // far outside the useful range: scales beyond float, huge shifts
            s = {{rnd.pick(-2000000000, 2000000000), 77}, rnd.pick(-100000, 100000), {-100000, -3000}, {900000000, -5}};
        const PixelImage source = rnd.image(size.x, size.y);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << size.x << "x" << size.y);
        PixelImage expected(size.x, size.y);
        oracle::plainTransform2D(source, s, expected);
        PixelImage actual(size.x, size.y);
        transformImage(source, s, actual);
        EXPECT_TRUE(sameImage(expected, actual));
    }
}

TEST(Transform2D, WithoutInputTheImageIsOpaqueBlackAtTheDefaultSize)
{
    // 64 x 64 differs from the expected 512 x 512, so a result sized by the constructor's
    // arguments would fail.
    Transform2D op(64, 64);
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(512, 512, opaqueBlack), op.getImage()));
}

TEST(Transform2D, LoadsItsFourParametersFromTheBlob)
{
    BlobWriter w;
    // The values all differ, and rotation and zoom are not neutral, so the centre matters as well
    // and a swapped read shows in the pixels.
    const Transform2DSettings s{{10, -20}, 33, {300, 200}, {128, 64}};
    w.byte(0);
    w.int32(s.translate.x);
    w.int32(s.translate.y);
    w.byte(0);
    w.int32(s.rotation);
    w.byte(0);
    w.int32(s.zoom.x);
    w.int32(s.zoom.y);
    w.byte(0);
    w.int32(s.center.x);
    w.int32(s.center.y);
    test::Random rnd(4);
    FixedBitmap input(rnd.image(32, 32));
    Transform2D op(512, 512);
    connect(input, op);
    BlobReader in(w.bytes());
    op.load(in);
    // A parameter skipped or read short would leave bytes behind.
    EXPECT_TRUE(in.atEnd());
    op.execute();
    PixelImage expected(32, 32);
    oracle::plainTransform2D(input.getImage(), s, expected);
    EXPECT_TRUE(sameImage(expected, op.getImage()));
}

} // namespace
} // namespace zf
