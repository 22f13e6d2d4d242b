// Rect: the covered span, drawing without input, compositing over an input.
#include <gtest/gtest.h>

#include "bitmap/oracle/rect.h"
#include "bitmap/rect.h"
#include "bitmap/shape_fixtures.h"
#include "graph/blob_reader.h"

namespace zf {
namespace {

using test::sameImage;

TEST(Rect, CoversExactlyTheSpanAndLeavesTheRestTransparentInItsColour)
{
    // With no input the output depends on this colour alone. Its alpha of 200 shows that the fill
    // stores the colour as given, neither blended nor forced opaque.
    const Rgba8 colour{50, 60, 70, 200};
    PixelImage image(256, 256);
    drawRect({{0, 0}, {127, 127}, colour}, nullptr, image);
    // On a 256-pixel extent one unit is one pixel: position 0 and size 127 cover 0 up to (0 + 127
    // + 1) * 256 / 256 = 128, exclusive. Pixels 127 and 128 are therefore the border on both axes.
    // Outside it the red, green and blue stay and only the alpha is 0.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(image.at(x, y), (x <= 127 && y <= 127 ? colour : Rgba8{50, 60, 70, 0})) << x << ", " << y;
}

TEST(Rect, LoadsItsParametersAndDrawsAtTheDefaultSizeWithoutInput)
{
    BlobWriter b;
    test::constantVector(b, {64, 0});
    test::constantVector(b, {63, 255});
    test::constantColour(b, Rgba8{1, 2, 3, 255});
    // The 100 x 100 given here does not set the size of the result: without an input the image
    // gets defaultBitmapSize.
    Rect rect(100, 100);
    BlobReader in(b.bytes());
    rect.load(in);
    // Loading has to use up the blob exactly, since in a longer stream the next reader would start
    // at this position.
    EXPECT_EQ(in.position(), b.bytes().size());
    rect.execute();
    ASSERT_EQ(rect.getImage().size(), defaultBitmapSize);
    // Columns 64 * 2 = 128 up to (64 + 63 + 1) * 2 = 256, every row.
    EXPECT_EQ(rect.getImage().at(127, 300), (Rgba8{1, 2, 3, 0}));
    EXPECT_EQ(rect.getImage().at(128, 300), (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(rect.getImage().at(255, 511), (Rgba8{1, 2, 3, 255}));
    EXPECT_EQ(rect.getImage().at(256, 0), (Rgba8{1, 2, 3, 0}));
}

TEST(Rect, OpaqueColourReplacesCoveredPixelsAndLeavesTheOthersColours)
{
    test::Random random(3);
    PixelImage under = random.image(40, 30);
    // The two corners lie outside the rectangle and pin both ends of the alpha range, which random
    // pixels might miss.
    under.at(0, 0).a = 0;
    under.at(39, 29).a = 255;
    test::FixedBitmap input(under);
    Rect rect(512, 512);
    connect(input, rect);
    // On the 40 x 30 input the columns run from 64 * 40 / 256 = 10 to 128 * 40 / 256 = 20, the
    // rows from 64 * 30 / 256 = 7 (7.5 truncated) to 128 * 30 / 256 = 15.
    test::setVector(rect, 0, {64, 64});
    test::setVector(rect, 1, {63, 63});
    const Rgba8 colour{9, 8, 7, 255};
    test::setColour(rect, 2, colour);
    rect.execute();
    ASSERT_EQ(rect.getImage().size(), (Vector2i{40, 30}));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Rgba8 got = rect.getImage().at(x, y);
            const Rgba8 s = under.at(x, y);
            if (x >= 10 && x < 20 && y >= 7 && y < 15) {
                EXPECT_EQ(got, colour) << x << ", " << y;
                continue;
            }
            EXPECT_EQ((Rgba8{got.r, got.g, got.b, 0}), (Rgba8{s.r, s.g, s.b, 0})) << x << ", " << y;
            // (255 * (255 - a)) >> 8 loses a little: 0 becomes 1, 145 becomes 146, 255 stays.
            EXPECT_EQ(got.a, 255 - ((255 * (255 - s.a)) >> 8)) << x << ", " << y;
        }
}

struct SpanCase {
    int position, size, extent;
    PixelSpan expected;
};

TEST(Rect, SpansTruncateTowardZeroAndWrapLikeThirtyTwoBitProducts)
{
    const SpanCase cases[] = {
        {0, 127, 256, {0, 128}},
        {-3, 0, 100, {-1, 0}},            // -300 / 256 and -200 / 256 truncate toward zero
        {-1, -1, 512, {-2, -2}},
        {100, -201, 512, {200, -200}},    // negative sizes give spans that end before they start
        {1 << 24, 0, 512, {0, 2}},        // 2^24 * 512 wraps to 0
        {INT_MAX, 0, 256, {-1, 0}},       // INT_MAX + 1 wraps to INT_MIN; INT_MIN * 256 wraps to 0
    };
    for (const SpanCase& c : cases) {
        // The span is position * extent / 256 up to (position + size + 1) * extent / 256, with the
        // end exclusive. For {100, -201, 512} that is 51200 / 256 = 200 and -100 * 512 / 256 =
        // -200.
        const PixelSpan s = rectSpan(c.position, c.size, c.extent);
        EXPECT_EQ(s.begin, c.expected.begin) << c.position << " " << c.size << " " << c.extent;
        EXPECT_EQ(s.end, c.expected.end) << c.position << " " << c.size << " " << c.extent;
    }
}

TEST(Rect, PlainAndFastAgree)
{
    test::Random random(11);
    for (Vector2i size : test::testSizes(false))
        for (int round = 0; round < 12; ++round) {
            const RectShape shape = test::randomRect(random);
            // Odd rounds composite over the input and even rounds draw without one, so both paths
            // meet each image size.
            const bool withInput = round % 2 == 1;
            const PixelImage under = random.image(size.x, size.y);
            PixelImage expected(size.x, size.y), actual(size.x, size.y);
            oracle::drawRect(shape, withInput ? &under : nullptr, expected);
            drawRect(shape, withInput ? &under : nullptr, actual);
            ASSERT_TRUE(sameImage(expected, actual))
                << size.x << "x" << size.y << " round " << round << " position " << shape.position.x << ","
                << shape.position.y << " size " << shape.size.x << "," << shape.size.y;
        }
}

} // namespace
} // namespace zf
