// Radial: the ramp by distance in each mode, the radius of 0 and below, and the fast version
// against the plain one.
#include <gtest/gtest.h>

#include "bitmap/composite.h"
#include "bitmap/oracle/radial.h"
#include "bitmap/radial.h"
#include "bitmap/shape_fixtures.h"

namespace zf {
namespace {

using test::sameImage;

const Rgba8 identityCurve{128, 128, 128, 128};

TEST(Radial, ModeZeroDrawsTheRampInsideAndNothingBeyond)
{
    // The size given here does not last: without an input the result has the default size, which
    // is checked before pixels beyond 64 are read.
    Radial radial(64, 64);
    // Parameters are addressed by position: mode, centre, radius, inner colour, curve, outer
    // colour.
    test::setInt(radial, 0, 0);
    test::setVector(radial, 1, {128, 128});
    test::setInt(radial, 2, 100);
    test::setColour(radial, 3, Rgba8{200, 100, 50, 255});
    test::setColour(radial, 4, identityCurve);
    test::setColour(radial, 5, Rgba8{0, 0, 0, 255});
    radial.execute();
    const PixelImage& image = radial.getImage();
    ASSERT_EQ(image.size(), defaultBitmapSize);
    // k = 0: (255 * A) >> 8 = (199, 99, 49, 254), laid over transparent black: E = 254.
    EXPECT_EQ(image.at(256, 256), (Rgba8{198, 98, 48, 255}));
    // The radius itself still belongs to the ramp: 100 * 255 / 100 = 255, the outer colour. One
    // pixel further nothing is drawn, and compositing nothing over transparent black leaves an
    // alpha of 1, not 0.
    EXPECT_EQ(image.at(256, 356), compositeOver(Rgba8{0, 0, 0, 254}, transparentBlack)) << "at the radius, k = 255";
    EXPECT_EQ(image.at(256, 357), (Rgba8{0, 0, 0, 1}));
    EXPECT_EQ(image.at(0, 0), (Rgba8{0, 0, 0, 1}));
}

TEST(Radial, ModeOneRunsFromTheRadiusToTwiceItAndStaysThere)
{
    // The centre scales with the image, 128 * 400 / 256 = 200, while the radius counts in pixels
    // and does not.
    const RadialShape shape{1, {128, 128}, 64, Rgba8{255, 0, 0, 255}, identityCurve, Rgba8{0, 0, 255, 255}};
    PixelImage image(400, 256); // centre at (200, 128)
    drawRadial(shape, nullptr, image);
    EXPECT_EQ(image.at(200 + 30, 128), (Rgba8{0, 0, 0, 1})) << "inside: nothing";
    // dist 96: k = trunc(32 * 255 / 64) = 127; ramp = (128 * 255 >> 8, 0, 127 * 255 >> 8, 254).
    EXPECT_EQ(image.at(200 + 96, 128), compositeOver(Rgba8{127, 0, 126, 254}, transparentBlack));
    // At distance 128 the index is (128 - 64) * 255 / 64 = 255. From there on it is held, so
    // distance 190 must give the same colour.
    const Rgba8 end = compositeOver(Rgba8{0, 0, 254, 254}, transparentBlack);
    EXPECT_EQ(image.at(200 + 128, 128), end) << "twice the radius: B";
    EXPECT_EQ(image.at(200 + 190, 128), end) << "beyond: still B";
}

// Radius 0 divides by zero: every index without a finite result counts as 0. A negative
// radius puts every pixel outside.
struct RadiusCase {
    int mode, radius;
    Rgba8 centre, far; // generated colours, before compositing over transparent black
};

TEST(Radial, RadiusOfZeroAndBelowGiveDefinedColours)
{
    const Rgba8 a{200, 100, 50, 255}, b{10, 20, 30, 255};
    // The ramp ends are the given colours times 255 >> 8, so 200 becomes 199 and alpha 254.
    const Rgba8 rampStart{199, 99, 49, 254}, rampEnd{9, 19, 29, 254}, none{0, 0, 0, 0};
    // In mode 2 the outside shows the outer colour as given, with alpha 255, not the ramp's end
    // with 254. This tells a pixel outside the radius from one at index 255.
    const RadiusCase cases[] = {
        {0, 0, rampStart, none},   // centre inside at k 0, the rest outside
        {1, 0, none, rampStart},   // min(dist, 0) * 255 / 0 is 0 / 0
        {2, 0, rampStart, b},
        {3, 0, rampStart, rampStart}, // dist * 255 / 0 is infinite
        {0, -5, none, none},
        {1, -5, rampEnd, rampEnd}, // min(dist + 5, -5) * 255 / -5 = 255
        {2, -5, b, b},
    };
    for (const RadiusCase& c : cases) {
        // The centre falls on pixel (16, 16), at distance exactly 0. Pixel (0, 3) is about 20
        // pixels away, outside both radii used.
        PixelImage image(32, 32);
        drawRadial({c.mode, {128, 128}, c.radius, a, identityCurve, b}, nullptr, image);
        EXPECT_EQ(image.at(16, 16), compositeOver(c.centre, transparentBlack)) << "mode " << c.mode << " radius " << c.radius;
        EXPECT_EQ(image.at(0, 3), compositeOver(c.far, transparentBlack)) << "mode " << c.mode << " radius " << c.radius;
    }
}

TEST(Radial, LaysItsRampOverTheInput)
{
    test::Random random(5);
    const PixelImage under = random.image(48, 20);
    test::FixedBitmap input(under);
    Radial radial(512, 512);
    connect(input, radial);
    // On this 48 x 20 image the centre lies near column 18 and row 15, so a radius of 17 leaves
    // pixels both inside and outside the circle.
    const RadialShape shape{2, {100, 200}, 17, random.colour(), test::randomCurve(random), random.colour()};
    test::setInt(radial, 0, shape.mode);
    test::setVector(radial, 1, shape.center);
    test::setInt(radial, 2, shape.radius);
    test::setColour(radial, 3, shape.inner);
    test::setColour(radial, 4, shape.curve);
    test::setColour(radial, 5, shape.outer);
    radial.execute();
    // The plain version, given the same shape and input, supplies the expectation, so this checks
    // the parameter wiring and the size taken from the input.
    PixelImage expected(48, 20);
    oracle::drawRadial(shape, &under, expected);
    EXPECT_TRUE(sameImage(expected, radial.getImage()));
}

// Odd rounds lay the shape over a random picture and even rounds over none. The seed is part of
// the failure message, so that a failing shape can be drawn again.
void expectPlainAndFastAgree(unsigned seed, int rounds)
{
    test::Random random(seed);
    for (Vector2i size : test::testSizes(false))
        for (int round = 0; round < rounds; ++round) {
            const RadialShape shape = test::randomRadial(random);
            const bool withInput = round % 2 == 1;
            // Drawn in every round, used or not, which keeps the sequence of shapes independent of
            // withInput.
            const PixelImage under = random.image(size.x, size.y);
            PixelImage expected(size.x, size.y), actual(size.x, size.y);
            oracle::drawRadial(shape, withInput ? &under : nullptr, expected);
            drawRadial(shape, withInput ? &under : nullptr, actual);
            ASSERT_TRUE(sameImage(expected, actual))
                << size.x << "x" << size.y << " seed " << seed << " round " << round << ": mode " << shape.mode
                << " centre " << shape.center.x << "," << shape.center.y << " radius " << shape.radius;
        }
}

TEST(Radial, PlainAndFastAgree) { expectPlainAndFastAgree(21, 10); }

// The ramp typical of a project: centred, a radius of a good part of the image, all modes.
TEST(Radial, PlainAndFastAgreeOnTypicalShapesInEveryMode)
{
    test::Random random(22);
    for (int mode = 0; mode <= 4; ++mode)
        for (int radius : {1, 40, 181, 256, 1000}) {
            // The shape is drawn once and then tested with and without input. The radii run from a
            // single pixel to 1000, more than the 640 pixels of the image's diagonal, so some
            // images lie wholly within the circle.
            const RadialShape shape{mode, {random.pick(96, 160), random.pick(96, 160)}, radius, random.colour(),
                                    test::randomCurve(random), random.colour()};
            for (bool withInput : {false, true}) {
                const PixelImage under = random.image(512, 384);
                PixelImage expected(512, 384), actual(512, 384);
                oracle::drawRadial(shape, withInput ? &under : nullptr, expected);
                drawRadial(shape, withInput ? &under : nullptr, actual);
                ASSERT_TRUE(sameImage(expected, actual)) << "mode " << mode << " radius " << radius;
            }
        }
}

} // namespace
} // namespace zf
