/*
 * Checks the displacement of one image by a second one, the map, whose red and green give offsets
 * either directly or through the slope of red. Most cases run a connected Displace operator and
 * compare each pixel with the source pixel it should have fetched. Random settings call
 * displaceImage directly and compare it with the plain version in the oracle namespace. Sources
 * read past the edge are wrapped or clamped, and a map that is absent or of another size gives
 * opaque black.
 */
#include <gtest/gtest.h>

#include "bitmap/displace.h"
#include "bitmap/filter_fixtures.h"
#include "bitmap/oracle/displace.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

enum { Amount, UseGradient, Wrap };

// A wrapValue of 0 or more is written to the Wrap parameter as it is and overrides s.wrap, which
// lets a test pass integers other than 0 and 1.
PixelImage throughOperator(const PixelImage& source, const PixelImage& map, const DisplaceSettings& s, int wrapValue = -1)
{
    FixedBitmap input(source), displacement(map);
    Displace op(512, 512);
    // The connection order matters: the source is the first input, the map the second.
    connect(input, op);
    connect(displacement, op);
    test::setVector(op, Amount, s.amount);
    test::setInt(op, UseGradient, s.useGradient ? 1 : 0);
    test::setInt(op, Wrap, wrapValue >= 0 ? wrapValue : (s.wrap ? 1 : 0));
    op.execute();
    return op.getImage();
}

TEST(Displace, NeutralMapReproducesTheInput)
{
    // Red and green of 128 mean no offset, whatever the amount; blue 7 and alpha 99 must have no
    // influence.
    test::Random rnd(1);
    const PixelImage source = rnd.image(32, 16);
    for (bool wrap : {false, true})
        EXPECT_TRUE(sameImage(source, throughOperator(source, test::filled(32, 16, Rgba8{128, 128, 7, 99}), {{255, -300}, false, wrap})));
}

TEST(Displace, RedAndGreenAreOffsetsWrappedOrClamped)
{
    test::Random rnd(2);
    const PixelImage source = rnd.image(64, 32);
    // (256 x 1) >> 7 = 2 to the right, (256 x -2) >> 7 = -4 down.
    const PixelImage map = test::filled(64, 32, Rgba8{129, 126, 0, 0});
    const PixelImage wrapped = throughOperator(source, map, {{256, 256}, false, true});
    const PixelImage clamped = throughOperator(source, map, {{256, 256}, false, false}, 2); // only 1 wraps
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The masks wrap because 64 and 32 are powers of two: in row 0, (0 - 4) & 31 = 28.
            ASSERT_EQ(wrapped.at(x, y), source.at((x + 2) & 63, (y - 4) & 31)) << x << ", " << y;
            ASSERT_EQ(clamped.at(x, y), source.at(std::min(x + 2, 63), std::max(y - 4, 0))) << x << ", " << y;
        }
}

TEST(Displace, SlopeOfTheRedChannelIsTheOffset)
{
    test::Random rnd(3);
    const PixelImage source = rnd.image(32, 32);
    // Red rises by 2 per column and falls by 3 per row: R(x - 1) - R(x + 1) = -4 and
    // R(y - 1) - R(y + 1) = 6 inside the map.
    PixelImage map(32, 32);
    // Red stays between 7 (x = 0, y = 31) and 162 (x = 31, y = 0), so the byte cast never wraps
    // and the slopes are constant.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            map.at(x, y) = Rgba8{static_cast<std::uint8_t>(100 + 2 * x - 3 * y), 0, 0, 0};
    // Only the inner 30 x 30 pixels are compared, because on the border a neighbour lies outside
    // the map and the slope differs.
    const PixelImage out = throughOperator(source, map, {{10, -5}, true, false});
    // x - 0.1 x (10 x -4) = x + 4.0000001 -> x + 4; y - trunc(0.1 x (-5 x 6)) = y + 3.
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            ASSERT_EQ(out.at(x, y), source.at(std::min(x + 4, 31), std::min(y + 3, 31))) << x << ", " << y;
}

TEST(Displace, FastVersionMatchesThePlainOneByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        test::Random rnd(seed);
        const Vector2i size = sizes[seed % sizes.size()];
        DisplaceSettings s;
        // The rare huge amounts, multiplied by a map offset, can exceed the 32-bit range; both
        // versions must still pick the same pixel.
        s.amount = rnd.chance(85) ? Vector2i{rnd.pick(-300, 300), rnd.pick(-300, 300)}
                                  : Vector2i{rnd.pick(-2000000000, 2000000000), rnd.pick(-2000000000, 2000000000)};
        s.useGradient = rnd.chance(50);
        s.wrap = rnd.chance(50);
        const PixelImage source = rnd.image(size.x, size.y);
        // Random maps give steep slopes, smooth ones small slopes; both matter when the gradient
        // is used.
        const PixelImage map = rnd.chance(50) ? rnd.image(size.x, size.y) : rnd.smoothImage(size.x, size.y);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << size.x << "x" << size.y << ", gradient "
                                        << s.useGradient << ", wrap " << s.wrap);
        PixelImage expected(size.x, size.y);
        oracle::plainDisplace(source, map, s, expected);
        PixelImage actual(size.x, size.y);
        displaceImage(source, map, s, actual);
        EXPECT_TRUE(sameImage(expected, actual));
    }
}

TEST(Displace, WithoutAMapOfTheInputsSizeTheImageIsOpaqueBlack)
{
    test::Random rnd(4);
    const PixelImage source = rnd.image(32, 16);
    // Each size is wrong along one axis only: narrower, wider, or one row too tall. The maps are
    // neutral, so one that was accepted would reproduce the source instead of black.
    for (Vector2i mapSize : {Vector2i{16, 16}, Vector2i{64, 16}, Vector2i{32, 17}})
        EXPECT_TRUE(sameImage(test::filled(32, 16, opaqueBlack),
                              throughOperator(source, test::filled(mapSize.x, mapSize.y, Rgba8{128, 128, 0, 0}), {{1, 1}, false, true})))
            << mapSize.x << "x" << mapSize.y;

    FixedBitmap input(source);
    Displace single(512, 512);
    connect(input, single);
    single.execute();
    EXPECT_TRUE(sameImage(test::filled(32, 16, opaqueBlack), single.getImage())) << "one input";
}

TEST(Displace, LoadsItsThreeParametersFromTheBlob)
{
    BlobWriter w;
    // The amount is one parameter: a single leading byte followed by both components. The two
    // flags that follow have a leading byte each.
    w.byte(0);
    w.int32(40);
    w.int32(-70);
    w.byte(0);
    w.int32(0);
    w.byte(0);
    w.int32(1);
    test::Random rnd(5);
    FixedBitmap input(rnd.image(16, 8)), map(rnd.image(16, 8));
    Displace op(512, 512);
    // Same order as in throughOperator; swapping the two would displace the map by the source.
    connect(input, op);
    connect(map, op);
    BlobReader in(w.bytes());
    op.load(in);
    EXPECT_TRUE(in.atEnd());
    op.execute();
    PixelImage expected(16, 8);
    oracle::plainDisplace(input.getImage(), map.getImage(), {{40, -70}, false, true}, expected);
    EXPECT_TRUE(sameImage(expected, op.getImage()));
}

} // namespace
} // namespace zf
