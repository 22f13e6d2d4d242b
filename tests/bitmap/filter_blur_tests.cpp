/*
 * Checks the blur at three levels: the kernel weights, the image function blurImage, and the Blur
 * operator fed through its parameters or a blob. Small images with hand-computed reds pin down
 * border handling, gain and truncation. Random images compare blurImage with the plain version in
 * the oracle namespace byte for byte. Output images are sized before either function is called,
 * whereas the operator fits its own image when it executes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bitmap/blur.h"
#include "bitmap/filter_fixtures.h"
#include "bitmap/oracle/blur.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Parameter positions in Blur, in the order in which the blob test writes the values.
enum { Kernel, Direction, Wrap, Radius, Gain };

// Only sets the parameters; the caller still has to run execute. Calling it again on the same
// operator reuses the image that operator already holds.
void apply(Blur& op, const BlurSettings& s)
{
    test::setInt(op, Kernel, s.kernel);
    test::setInt(op, Direction, s.direction);
    test::setInt(op, Wrap, s.wrap ? 1 : 0);
    test::setInt(op, Radius, s.radius);
    test::setInt(op, Gain, s.gain);
}

// Calls the fast version without an operator. The output must have the source's size beforehand,
// while scratch may start empty.
PixelImage blurred(const PixelImage& source, const BlurSettings& s)
{
    PixelImage out(source.width(), source.height());
    PixelImage scratch;
    blurImage(source, s, scratch, out);
    return out;
}

PixelImage plainBlurred(const PixelImage& source, const BlurSettings& s)
{
    PixelImage out(source.width(), source.height());
    oracle::plainBlur(source, s, out);
    return out;
}

// Through the operator, from parameters.
PixelImage operatorBlur(const PixelImage& source, const BlurSettings& s)
{
    FixedBitmap input(source);
    Blur op(256, 256);
    connect(input, op);
    apply(op, s);
    op.execute();
    return op.getImage();
}

PixelImage row(std::initializer_list<int> reds)
{
    PixelImage image(static_cast<int>(reds.size()), 1);
    int x = 0;
    for (int r : reds)
        image.at(x++, 0) = Rgba8{static_cast<std::uint8_t>(r), 0, 0, 255};
    return image;
}

// Rows follow one another in the result, so pixel (x, y) is at y * width + x.
std::vector<int> reds(const PixelImage& image)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        out.push_back(image.pixels()[i].r);
    return out;
}

TEST(BlurKernel, WeightsOfTheThreeKernels)
{
    // Weights are not normalised: radius r gives 2r + 1 taps, and the division by their sum
    // happens in the blur. A tent tap at distance d weighs r + 1 - d.
    EXPECT_EQ(blurKernel(BlurBox, 2), (std::vector<float>{1, 1, 1, 1, 1}));
    EXPECT_EQ(blurKernel(BlurTent, 2), (std::vector<float>{1, 2, 3, 2, 1}));
    EXPECT_EQ(blurKernel(BlurTent, 0), (std::vector<float>{1}));
    // r = 3: sigma = 1, so the centre is 1 / sqrt(2 x 3.1416) and x = 1 is exp(-1/2) of it.
    const std::vector<float> g = blurKernel(BlurGaussian, 3);
    // An ASSERT, because the lines below index up to g[6].
    ASSERT_EQ(g.size(), 7u);
    // Exact float equality, so the constant must stay 3.1416f; a closer value of pi would change
    // the last bits of the weight.
    EXPECT_EQ(g[3], static_cast<float>(1.0 / std::sqrt(2.0 * 3.1416f)));
    EXPECT_EQ(g[2], static_cast<float>(std::exp(-0.5) / std::sqrt(2.0 * 3.1416f)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(g[i], g[6 - i]);
    EXPECT_EQ(blurKernel(BlurGaussian, 0), (std::vector<float>{1})) << "a Gaussian of radius 0 is one tap";
    EXPECT_EQ(blurKernel(7, 1), (std::vector<float>{1, 1, 1})) << "unknown kernels are boxes";
}

// The passes run tap by tap over whole rows and keep running integer sums for the box; the
// bytes must be those of summing every window pixel by pixel.
TEST(Blur, FastPassesMatchThePlainOnesByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        test::Random rnd(seed);
        const Vector2i size = sizes[seed % sizes.size()];
        // True for 512 x 512 and 1024 x 512 only. The plain version's work grows with the radius,
        // so these sizes stop at radius 9.
        const bool large = size.x * size.y > 100000;
        BlurSettings s;
        s.kernel = rnd.pick(0, 3);
        // Direction 3 is one for which the operator runs no pass, as the test on unknown
        // directions shows.
        s.direction = rnd.chance(90) ? rnd.pick(0, 2) : 3;
        s.wrap = rnd.chance(50);
        s.radius = rnd.pick(0, large ? 9 : 40);
        // Gain 16 is a factor of 1. The rarer wide range adds negative gains and ones large enough
        // to saturate most pixels.
        s.gain = rnd.chance(80) ? rnd.pick(0, 40) : rnd.pick(-300, 300);
        const PixelImage source = rnd.image(size.x, size.y);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << size.x << "x" << size.y << ", kernel "
                                        << s.kernel << ", direction " << s.direction << ", wrap " << s.wrap
                                        << ", radius " << s.radius << ", gain " << s.gain);
        // Both outputs start as copies of the source, so where no pass writes them they still hold
        // equal, defined pixels.
        PixelImage expected = source;
        oracle::plainBlur(source, s, expected);
        PixelImage actual = source;
        PixelImage scratch;
        blurImage(source, s, scratch, actual);
        EXPECT_TRUE(sameImage(expected, actual));
    }
}

TEST(Blur, RadiusZeroWithGain16ReproducesTheInput)
{
    struct Case {
        Vector2i size;
        bool wrap;
    };
    // The wrap is a bit mask, exact on powers of two only; a window that stops at the border
    // reads its taps in place on any size.
    const Case cases[] = {{{64, 32}, false}, {{64, 32}, true}, {{37, 5}, false}};
    test::Random rnd(2);
    for (const Case& c : cases)
        for (int kernel : {BlurBox, BlurTent, BlurGaussian}) {
            const PixelImage source = rnd.image(c.size.x, c.size.y);
            // At radius 0 the single tap is divided by its own weight and gain 16 multiplies by 1,
            // so no rounding may show in any kernel.
            EXPECT_TRUE(sameImage(source, operatorBlur(source, {kernel, BlurBoth, c.wrap, 0, 16})))
                << c.size.x << "x" << c.size.y << ", kernel " << kernel << ", wrap " << c.wrap;
        }
}

TEST(Blur, BoxWindowIsRenormalisedAtTheBorderAndScaledByTheGain)
{
    const PixelImage source = row({10, 20, 30, 200});
    BlurSettings s{BlurBox, BlurHorizontal, false, 1, 16};
    // (10 + 20) / 2, (10 + 20 + 30) / 3, (20 + 30 + 200) / 3, (30 + 200) / 2, truncated.
    EXPECT_EQ(reds(blurred(source, s)), (std::vector<int>{15, 20, 83, 115}));
    s.gain = 32;
    EXPECT_EQ(reds(blurred(source, s)), (std::vector<int>{30, 40, 166, 230}));
    // The gain acts before truncation: the third pixel is 250 / 3 x 3 = 250, where tripling the
    // truncated 83 would give 249. The last one, 345, hits the cap.
    s.gain = 48;
    EXPECT_EQ(reds(blurred(source, s)), (std::vector<int>{45, 60, 250, 255})) << "capped at 255";
    s.gain = 0;
    EXPECT_TRUE(sameImage(test::filled(4, 1, Rgba8{0, 0, 0, 0}), blurred(source, s))) << "alpha included";
}

TEST(Blur, LineAtTheLeftEdgeSpreadsRightOnlyUnlessTheWindowWraps)
{
    PixelImage source = test::filled(8, 2, Rgba8{0, 0, 0, 255});
    for (int y = 0; y < 2; ++y)
        source.at(0, y) = Rgba8{255, 255, 255, 255};
    BlurSettings s{BlurBox, BlurBoth, false, 2, 16};
    // 255 over the 3, 4 and 5 taps of the cut windows; the vertical pass finds equal rows.
    EXPECT_EQ(reds(operatorBlur(source, s)), (std::vector<int>{85, 63, 51, 0, 0, 0, 0, 0, 85, 63, 51, 0, 0, 0, 0, 0}));
    // Each window now has its full 5 taps, so the line gives 255 / 5 = 51. Columns 6 and 7 reach
    // column 0 across the right edge.
    s.wrap = true;
    EXPECT_EQ(reds(operatorBlur(source, s)), (std::vector<int>{51, 51, 51, 0, 0, 0, 51, 51, 51, 51, 51, 0, 0, 0, 51, 51}));
}

TEST(Blur, VerticalPassBlursColumnsOnly)
{
    PixelImage source = test::filled(3, 4, Rgba8{0, 0, 0, 255});
    // A single bright pixel in the top row: a horizontal pass would leak it into columns 0 and 2.
    source.at(1, 0) = Rgba8{120, 0, 0, 255};
    const PixelImage out = operatorBlur(source, {BlurBox, BlurVertical, false, 1, 16});
    // Column 1 only: (120 + 0) / 2, then 120 / 3, then nothing.
    EXPECT_EQ(reds(out), (std::vector<int>{0, 60, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Blur, UnknownDirectionLeavesTheImageAsFitted)
{
    test::Random rnd(4);
    const PixelImage source = rnd.image(64, 64);
    EXPECT_TRUE(sameImage(test::filled(64, 64, opaqueBlack), operatorBlur(source, {BlurGaussian, 3, true, 4, 16})));

    // Fitting to the same size keeps the previous result.
    FixedBitmap input(source);
    Blur op(256, 256);
    connect(input, op);
    // A valid direction first, so that the image holds something other than black when the
    // direction becomes unknown.
    apply(op, {BlurTent, BlurBoth, false, 3, 16});
    op.execute();
    // Has to be a copy, since the next execute works on the operator's own image.
    const PixelImage before = op.getImage();
    test::setInt(op, Direction, -1);
    op.execute();
    EXPECT_TRUE(sameImage(before, op.getImage()));
}

TEST(Blur, RadiusIsLimitedToTheLargestWindow)
{
    test::Random rnd(6);
    const PixelImage source = rnd.image(4, 3);
    for (int kernel : {BlurBox, BlurTent, BlurGaussian}) {
        // The reference uses the limit itself. Unlimited, a radius of 1000000000 would ask for a
        // window of 2000000001 taps.
        const PixelImage limited = plainBlurred(source, {kernel, BlurBoth, true, blurMaximumRadius, 16});
        EXPECT_TRUE(sameImage(limited, operatorBlur(source, {kernel, BlurBoth, true, 1000000000, 16})));
    }
    EXPECT_TRUE(sameImage(source, operatorBlur(source, {BlurTent, BlurBoth, false, -5, 16}))) << "negative radii are 0";
}

TEST(Blur, WithoutInputTheImageIsOpaqueBlackAtTheDefaultSize)
{
    Blur op(256, 256);
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(defaultBitmapSize.x, defaultBitmapSize.y, opaqueBlack), op.getImage()));
    // Even without an input, execute counts as done and clears the dirty state.
    EXPECT_FALSE(op.isDirty());
}

TEST(Blur, LoadsItsFiveParametersFromTheBlob)
{
    BlobWriter w;
    // The int casts give the braced list a single element type, which the range-based loop needs
    // to deduce it.
    for (int v : {int(BlurTent), int(BlurHorizontal), 1, 3, 24}) {
        w.byte(0);
        w.int32(v);
    }
    test::Random rnd(8);
    FixedBitmap input(rnd.image(32, 16));
    Blur op(256, 256);
    connect(input, op);
    BlobReader in(w.bytes());
    op.load(in);
    EXPECT_TRUE(in.atEnd());
    op.execute();
    // The expected image takes the same five values directly, so a misread or swapped parameter
    // shows up as differing pixels.
    EXPECT_TRUE(sameImage(plainBlurred(input.getImage(), {BlurTent, BlurHorizontal, true, 3, 24}), op.getImage()));
}

} // namespace
} // namespace zf
