// Gradient: the projection onto the ramp, the four ways it continues past its ends, a ramp
// of length zero, and the fast version against the plain one.
#include <gtest/gtest.h>

#include "bitmap/composite.h"
#include "bitmap/gradient.h"
#include "bitmap/oracle/gradient.h"
#include "bitmap/shape_fixtures.h"
#include "graph/blob_reader.h"

namespace zf {
namespace {

using test::sameImage;

// A curve byte of 128 leaves the index unchanged, so expected colours can be worked out from k
// without the curve tables.
const Rgba8 identityCurve{128, 128, 128, 128};
// Between the two colours red and alpha fall, green rises and blue stays at 100, so swapped ends
// or swapped channels give different pixels.
const Rgba8 startColour{240, 20, 100, 255};
const Rgba8 endColour{10, 250, 100, 200};

// The ramp at index k with the identity curve, laid over transparent black; alpha 0 when the
// pixel is clamped away.
Rgba8 expectedAt(int k, bool hidden = false)
{
    // The weights add up to 255 but the shift divides by 256, so even the ends come out slightly
    // below their colours: red at k = 0 is 255 * 240 >> 8 = 239.
    Rgba8 g;
    for (int c = 0; c < 4; ++c)
        g[c] = static_cast<std::uint8_t>(((255 - k) * startColour[c] + k * endColour[c]) >> 8);
    // Hiding only clears alpha. The pixel still goes through the compositing, as a drawn one does,
    // so the expectation includes its rounding.
    if (hidden)
        g.a = 0;
    return compositeOver(g, transparentBlack);
}

TEST(Gradient, HorizontalRampAcrossTheImageTakesIndexXTimes255Over256)
{
    PixelImage image(256, 256);
    // Points count in 256ths of the image, so on a 256-wide image they equal columns. The end
    // point lies one past the last column, which therefore gets 255 * 255 / 256 = 254 and not 255.
    drawGradient({2, {0, 0}, {256, 0}, startColour, identityCurve, endColour}, nullptr, image);
    // The ramp is horizontal, so the top, an inner and the bottom row must all show the same
    // colours.
    for (int y : {0, 77, 255})
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(image.at(x, y), expectedAt(x * 255 / 256)) << x << ", " << y;
}

// Here k is the ramp index after the mode has clamped, folded or mirrored v, and hidden says
// whether the mode also makes the pixel transparent.
struct ModeCase {
    int mode;
    int x;
    int k;
    bool hidden;
};

// From column 64 to column 192 of a 256-wide image: length 128, v = trunc((x - 64) * 255 / 128).
TEST(Gradient, ModesDecideWhatLiesBeyondTheEnds)
{
    // Column 63 gives v = -1 and column 193 gives 256, the first values outside on either side.
    // Mode 1 folds the ramp, with 255 at both ends and v = 127 giving 1 near the middle. In mode
    // 3, column 200 gives v = 270, mirrored to 511 - 270 = 241.
    const ModeCase cases[] = {
        {0, 63, 0, true},    {0, 64, 0, false},   {0, 192, 255, false}, {0, 193, 255, true},
        {1, 63, 255, true},  {1, 64, 255, false}, {1, 128, 1, false},   {1, 192, 255, false}, {1, 193, 255, true},
        {2, 0, 0, false},    {2, 255, 255, false},
        {5, 0, 0, false},    {5, 255, 255, false}, // other modes extend the ends like 2
        {3, 193, 255, false}, {3, 200, 241, false}, {3, 0, 126, false}, // mirrored: 256, 270, -127
    };
    for (const ModeCase& c : cases) {
        PixelImage image(256, 8);
        // Both points share the same y, so the row that is read does not influence the index.
        drawGradient({c.mode, {64, 100}, {192, 100}, startColour, identityCurve, endColour}, nullptr, image);
        EXPECT_EQ(image.at(c.x, 5), expectedAt(c.k, c.hidden)) << "mode " << c.mode << " column " << c.x;
    }
}

// Equal start and end points: every index counts as 0, and as clamped outside mode 3.
TEST(Gradient, RampOfLengthZeroShowsTheStartOrNothing)
{
    // Mode 1 folds index 0 to 255, hence its different k. The column is unused here because the
    // whole image must have one colour.
    const ModeCase cases[] = {{0, 0, 0, true}, {1, 0, 255, true}, {2, 0, 0, false}, {3, 0, 0, false}};
    for (const ModeCase& c : cases) {
        PixelImage image(16, 16);
        drawGradient({c.mode, {100, 100}, {100, 100}, startColour, identityCurve, endColour}, nullptr, image);
        EXPECT_TRUE(sameImage(test::filled(16, 16, expectedAt(c.k, c.hidden)), image)) << "mode " << c.mode;
    }
}

TEST(Gradient, LoadsItsParametersAndLaysTheRampOverTheInput)
{
    test::Random random(9);
    // The end point lies above the image and mode 3 mirrors, so the loaded shape is checked beyond
    // its ends as well as between them.
    const GradientShape shape{3, {30, 250}, {200, -10}, random.colour(), test::randomCurve(random), random.colour()};
    BlobWriter b;
    // The parameters are written in the order in which load reads them. Each colour and each int
    // takes 5 bytes and each point 9, so 38 bytes must be consumed.
    test::constantInt(b, shape.mode);
    test::constantVector(b, shape.startPoint);
    test::constantVector(b, shape.endPoint);
    test::constantColour(b, shape.startColor);
    test::constantColour(b, shape.curve);
    test::constantColour(b, shape.endColor);
    Gradient gradient(512, 512);
    BlobReader in(b.bytes());
    gradient.load(in);
    EXPECT_EQ(in.position(), b.bytes().size());

    const PixelImage under = random.image(70, 33);
    test::FixedBitmap input(under);
    // The operator was made at 512 x 512, but the expected result has the 70 x 33 of its input.
    connect(input, gradient);
    gradient.execute();
    PixelImage expected(70, 33);
    oracle::drawGradient(shape, &under, expected);
    EXPECT_TRUE(sameImage(expected, gradient.getImage()));
}

TEST(Gradient, PlainAndFastAgree)
{
    test::Random random(31);
    for (Vector2i size : test::testSizes(false))
        for (int round = 0; round < 10; ++round) {
            const GradientShape shape = test::randomGradient(random);
            const bool withInput = round % 2 == 1;
            // The picture is drawn from the generator even in rounds without input, so the shapes
            // that follow do not depend on which rounds use it.
            const PixelImage under = random.image(size.x, size.y);
            PixelImage expected(size.x, size.y), actual(size.x, size.y);
            oracle::drawGradient(shape, withInput ? &under : nullptr, expected);
            drawGradient(shape, withInput ? &under : nullptr, actual);
            ASSERT_TRUE(sameImage(expected, actual))
                << size.x << "x" << size.y << " round " << round << ": mode " << shape.mode << " from "
                << shape.startPoint.x << "," << shape.startPoint.y << " to " << shape.endPoint.x << "," << shape.endPoint.y;
        }
}

// Ramps typical of a project, in every mode: across, diagonal, short and repeated.
TEST(Gradient, PlainAndFastAgreeOnTypicalShapesInEveryMode)
{
    test::Random random(32);
    // The last pair runs up and to the left, so the index falls as x and y grow.
    const Vector2i points[][2] = {{{0, 0}, {256, 0}}, {{0, 0}, {256, 256}}, {{128, 40}, {120, 220}},
                                  {{100, 100}, {110, 104}}, {{256, 256}, {0, 128}}};
    for (int mode = 0; mode <= 4; ++mode)
        for (const auto& p : points)
            for (bool withInput : {false, true}) {
                const GradientShape shape{mode, p[0], p[1], random.colour(), test::randomCurve(random), random.colour()};
                const PixelImage under = random.image(512, 384);
                PixelImage expected(512, 384), actual(512, 384);
                oracle::drawGradient(shape, withInput ? &under : nullptr, expected);
                drawGradient(shape, withInput ? &under : nullptr, actual);
                ASSERT_TRUE(sameImage(expected, actual)) << "mode " << mode << " from " << p[0].x << "," << p[0].y;
            }
}

} // namespace
} // namespace zf
