// Text: loading, and properties of the drawn text that hold for any font: the colour, the
// pixels left alone, the layout origin, sizes, ranges, styles and the font fallback.
#include <gtest/gtest.h>

#include <climits>

#include "bitmap/shape_fixtures.h"
#include "bitmap/text.h"
#include "graph/blob_reader.h"

namespace zf {
namespace {

using test::sameImage;

// Where two images differ: the count and the bounding box.
struct Ink {
    int pixels = 0;
    // The box starts inverted so that the first differing pixel sets all four sides. Without ink
    // it stays inverted, and the sides mean nothing until pixels is above 0.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // inclusive
    // The check for no pixels also keeps INT_MIN - INT_MAX from overflowing.
    int width() const { return pixels ? right - left + 1 : 0; }
};

// Both images must have the same size, because the background is read at the image's coordinates.
// All four channels are compared, so a pixel whose colour changes under an alpha of 0 still counts
// as ink.
Ink inkBetween(const PixelImage& background, const PixelImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!(image.at(x, y) == background.at(x, y))) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

const Rgba8 red{255, 0, 0, 255};

// A test changes a few fields of a Setup and hands it to draw or inkOf. To draw over a picture it
// sets input first; from then on draw connects it and blank returns it as the background to
// compare with.
class TextTest : public ::testing::Test {
protected:
    struct Setup {
        std::string text = "Quarn";
        Vector2i position{16, 16};
        Rgba8 colour = red;
        int fontSize = 16; // 32 points, about 43 pixels, on 512 rows
        int style = 0;
        int hint = 3;
        // First and end of the characters to draw, the end exclusive. An end past the text is
        // clamped, so the default draws the whole text.
        Vector2i range{0, 10000};
        std::string font = "Arial";
    };

    PixelImage draw(const Setup& s)
    {
        // Each call builds a new operator, so no parameter carries over from one draw to the next.
        Text text(512, 512);
        if (input)
            connect(*input, text);
        // The indices are the operator's parameter positions. The font name and the text are not
        // among them and go in through their own setters.
        test::setVector(text, 0, s.position);
        test::setColour(text, 1, s.colour);
        test::setInt(text, 2, s.fontSize);
        test::setInt(text, 3, s.style);
        test::setInt(text, 4, s.hint);
        test::setVector(text, 5, s.range);
        text.setFontName(s.font);
        text.setText(s.text);
        text.execute();
        // Executing has to leave the operator clean, which this checks for every drawing in the
        // suite.
        EXPECT_FALSE(text.isDirty());
        return text.getImage();
    }

    Ink inkOf(const Setup& s) { return inkBetween(blank(), draw(s)); }
    // What the result would be without any text: the input's image, or transparent black at the
    // 512 x 512 that draw produces without one.
    PixelImage blank() const { return input ? input->getImage() : test::filled(512, 512, transparentBlack); }

    // Null means that the text is drawn without an input. The fixture owns it, so it outlives the
    // operators connected to it, and each test starts with none.
    std::unique_ptr<test::FixedBitmap> input;
};

TEST_F(TextTest, LoadReadsTheStringsBetweenTheParameters)
{
    // The stored order is position, colour, font size, font name, style, hint, range, text. The
    // two strings take no parameter index, so the style after the name is still parameter 3.
    BlobWriter b;
    test::constantVector(b, {10, 20});
    test::constantColour(b, Rgba8{1, 2, 3, 4});
    test::constantInt(b, 12);
    b.string("Times New Roman");
    test::constantInt(b, 3);
    test::constantInt(b, 2);
    test::constantVector(b, {1, 7});
    b.string("zentrofalk");
    Text text(512, 512);
    BlobReader in(b.bytes());
    text.load(in);
    EXPECT_EQ(in.position(), b.bytes().size());
    EXPECT_EQ(text.fontName(), "Times New Roman");
    EXPECT_EQ(text.text(), "zentrofalk");
    // The style is stored as 3 and the hint as 2, so a mix-up of the two neighbours would show
    // here.
    EXPECT_EQ(dynamic_cast<IntOperator&>(*text.parameter(3)).getValue(), 3) << "fontStyle after the font name";
    EXPECT_EQ(dynamic_cast<Vector2IntOperator&>(*text.parameter(5)).get().y, 7);
}

TEST_F(TextTest, DrawnPixelsHaveExactlyTheColourOverTransparentBlack)
{
    const PixelImage image = draw({});
    int full = 0, drawn = 0;
    for (std::size_t i = 0; i < image.pixelCount(); ++i) {
        const Rgba8 p = image.pixels()[i];
        if (p == transparentBlack)
            continue;
        ++drawn;
        full += p.a == 255;
        // An antialiased edge may lower only the alpha. The alpha is set to 255 on the left side
        // so that the comparison covers the colour channels alone.
        ASSERT_EQ((Rgba8{p.r, p.g, p.b, 255}), red) << "pixel " << i;
    }
    // The counts are loose lower bounds, since the exact number of pixels depends on the font that
    // is found.
    EXPECT_GT(drawn, 200);
    EXPECT_GT(full, 100);
}

TEST_F(TextTest, SingleBitHintsDrawWholePixelsAndTheOthersAntialias)
{
    // The loop goes past both ends of the hints used elsewhere: -1 and 5 must antialias just as 2,
    // 3 and 4 do.
    for (int hint = -1; hint <= 5; ++hint) {
        Setup s;
        s.hint = hint;
        s.colour = Rgba8{10, 200, 30, 180};
        const PixelImage image = draw(s);
        int partial = 0, drawn = 0;
        for (std::size_t i = 0; i < image.pixelCount(); ++i) {
            const Rgba8 p = image.pixels()[i];
            drawn += !(p == transparentBlack);
            // Over transparent black a fully covered pixel equals the colour, its alpha of 180
            // included. A drawn pixel with another value is therefore only partly covered.
            partial += !(p == transparentBlack) && !(p == s.colour);
        }
        EXPECT_GT(drawn, 200) << "hint " << hint;
        if (hint == 0 || hint == 1) {
            EXPECT_EQ(partial, 0) << "hint " << hint;
        } else {
            EXPECT_GT(partial, 50) << "hint " << hint;
        }
    }
}

TEST_F(TextTest, PixelsWithoutInkKeepTheInput)
{
    // This drawing must come before input is set: over transparent black its alpha serves as the
    // coverage mask for the second drawing.
    const PixelImage alone = draw({});
    test::Random random(1);
    input = std::make_unique<test::FixedBitmap>(random.image(512, 512));
    const PixelImage over = draw({});
    for (std::size_t i = 0; i < over.pixelCount(); ++i) {
        const Rgba8 mark = alone.pixels()[i];
        if (mark == transparentBlack) {
            ASSERT_EQ(over.pixels()[i], input->getImage().pixels()[i]) << "pixel " << i;
        } else if (mark.a == 255) {
            // Opaque red at full coverage hides the input completely. Partly covered pixels are
            // left unchecked, as they mix both colours.
            ASSERT_EQ(over.pixels()[i], red) << "fully covered pixel " << i;
        }
    }
}

TEST_F(TextTest, TakesTheInputsSize)
{
    input = std::make_unique<test::FixedBitmap>(test::filled(100, 60, opaqueBlack));
    Setup s;
    s.position = {0, 0};
    const PixelImage image = draw(s);
    // The operator is built for 512 x 512 in draw, yet the connected input decides the size.
    EXPECT_EQ(image.size(), (Vector2i{100, 60}));
    EXPECT_GT(inkBetween(input->getImage(), image).pixels, 20);
}

TEST_F(TextTest, LaysOutFromThePositionAsTopLeft)
{
    Setup s;
    s.text = "H";
    s.hint = 2;
    s.position = {128, 64}; // pixel (256, 128)
    const Ink ink = inkOf(s);
    // Without ink the box is still inverted, and the comparisons below would say nothing about the
    // layout.
    ASSERT_GT(ink.pixels, 0);
    EXPECT_GE(ink.left, 256);
    // An em is about 43 pixels here, so a quarter is about 11 and a half about 22. The bounds
    // leave room for the side bearing and ascent of whichever font is used.
    EXPECT_LT(ink.left, 256 + 11) << "within a quarter em of the origin";
    EXPECT_GE(ink.top, 128);
    EXPECT_LT(ink.top, 128 + 22) << "capitals start within half an em below the line's top";

    // Grid-fitted text moved by whole pixels draws the same pixels, moved.
    s.position = {136, 68}; // 16 and 8 pixels further
    const Ink moved = inkOf(s);
    EXPECT_EQ(moved.pixels, ink.pixels);
    EXPECT_EQ(moved.left, ink.left + 16);
    EXPECT_EQ(moved.top, ink.top + 8);
}

TEST_F(TextTest, LargerSizesDrawWiderText)
{
    // Starting from 0 makes the smallest size prove that it draws something at all.
    int previous = 0;
    for (int size : {4, 8, 16, 32}) {
        Setup s;
        s.fontSize = size;
        const Ink ink = inkOf(s);
        EXPECT_GT(ink.width(), previous) << "fontSize " << size;
        previous = ink.width();
    }
}

TEST_F(TextTest, RangesSelectTheCharactersDrawn)
{
    Setup s;
    s.text = "Zentrofalk demo 4.2"; // 19 characters
    // An end before the first, an empty range at the start, one wholly before the text and one
    // wholly behind its 19 characters all select nothing.
    for (Vector2i empty : {Vector2i{5, 3}, Vector2i{0, 0}, Vector2i{-5, -2}, Vector2i{30, 40}}) {
        s.range = empty;
        EXPECT_EQ(inkOf(s).pixels, 0) << empty.x << ", " << empty.y;
    }
    s.range = {0, 19};
    const PixelImage all = draw(s);
    s.range = {0, 10000};
    EXPECT_TRUE(sameImage(all, draw(s))) << "the end is clamped to the length";
    s.range = {0, 4};
    const PixelImage firstFour = draw(s);
    s.range = {-2, 4};
    EXPECT_TRUE(sameImage(firstFour, draw(s))) << "a negative first becomes 0";
    // The equal images above would also come out if the range were ignored; a narrower result for
    // four characters rules that out.
    EXPECT_LT(inkBetween(blank(), firstFour).width(), inkBetween(blank(), all).width());
}

TEST_F(TextTest, LaterCharactersStartWhereTheRangeStarts)
{
    Setup s;
    s.text = "AB";
    // First 1 and end 2 select only the B. If it kept its place behind the A, it would land
    // further right than the B drawn alone below.
    s.range = {1, 2};
    const PixelImage secondOnly = draw(s);
    s.text = "B";
    s.range = {0, 1};
    EXPECT_TRUE(sameImage(draw(s), secondOnly)) << "the range's first character is laid out at the origin";
}

// Rows in which the ink runs without a gap across nearly all of its width.
std::vector<int> solidRows(const PixelImage& image, const Ink& ink)
{
    // For an image drawn over transparent black only. Without ink the inverted box keeps the loop
    // from running, and no rows are returned.
    std::vector<int> rows;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        int covered = 0;
        for (int x = ink.left; x <= ink.right; ++x)
            covered += !(image.at(x, y) == transparentBlack);
        // Nine tenths in whole numbers: an ink width of 100 needs at least 90 covered pixels in
        // the row.
        if (covered * 10 >= ink.width() * 9)
            rows.push_back(y);
    }
    return rows;
}

TEST_F(TextTest, UnderlineAndStrikeoutDrawLinesAcrossTheText)
{
    Setup s;
    // Narrow letters with spaces between them leave wide gaps, so no row of the glyphs themselves
    // can pass for a line.
    s.text = "i i i i";
    s.hint = 0;
    const PixelImage plain = draw(s);
    const Ink plainInk = inkBetween(blank(), plain);
    // The same text without a style must have no solid row, or the rows found below would prove
    // nothing.
    EXPECT_TRUE(solidRows(plain, plainInk).empty());

    s.style = 4;
    const PixelImage underlined = draw(s);
    const std::vector<int> under = solidRows(underlined, inkBetween(blank(), underlined));
    ASSERT_FALSE(under.empty());
    // The bottom ink row of the plain text, or the one just above it, is the highest place where
    // the underline may start.
    EXPECT_GT(under.front(), plainInk.bottom - 2) << "at or below the baseline";

    s.style = 8;
    const PixelImage struck = draw(s);
    const std::vector<int> strike = solidRows(struck, inkBetween(blank(), struck));
    ASSERT_FALSE(strike.empty());
    EXPECT_GT(strike.front(), plainInk.top) << "through the letters";
    // Both lines are found in the same layout, so the last strikeout row has to lie above the
    // first underline row.
    EXPECT_LT(strike.back(), under.front());
}

TEST_F(TextTest, BoldAndItalicChooseOtherFaces)
{
    Setup s;
    s.text = "Illumination";
    const PixelImage regular = draw(s);
    s.style = 1;
    const PixelImage bold = draw(s);
    s.style = 2;
    const PixelImage italic = draw(s);
    // Bold must cover over a tenth more pixels: with 1000 regular ones it needs at least 1101. A
    // mere difference in antialiasing would not reach that.
    EXPECT_GT(inkBetween(blank(), bold).pixels, inkBetween(blank(), regular).pixels * 11 / 10);
    EXPECT_FALSE(sameImage(regular, italic));
}

TEST_F(TextTest, UnknownFamilyFallsBackAndWarnsOncePerFamily)
{
    Setup s;
    s.font = "Zf No Such Family";
    testing::internal::CaptureStderr();
    const Ink ink = inkOf(s);
    // The second drawing uses a new operator and another text, so the memory of the warning has to
    // outlast a single Text object.
    s.text = "again";
    inkOf(s);
    const std::string once = testing::internal::GetCapturedStderr();
    EXPECT_GT(ink.pixels, 100) << "drawn with the best match";
    EXPECT_NE(once.find("Zf No Such Family"), std::string::npos) << once;
    // The first and the last occurrence are at the same place only if the name appears once.
    EXPECT_EQ(once.find("Zf No Such Family"), once.rfind("Zf No Such Family")) << "one warning: " << once;

    testing::internal::CaptureStderr();
    s.font = "Arial";
    inkOf(s);
    // A second unknown family must still warn, which shows that the memory is kept per family and
    // is not a single flag.
    s.font = "Zf Another Missing Family";
    inkOf(s);
    const std::string other = testing::internal::GetCapturedStderr();
    EXPECT_EQ(other.find("Arial"), std::string::npos) << "Arial is found through its metric alias";
    EXPECT_NE(other.find("Zf Another Missing Family"), std::string::npos);
}

TEST_F(TextTest, SizesAndPositionsOutOfReachDrawNothing)
{
    // At two pixels per unit, x = 1 << 21 lies 2^22 pixels to the right, y = 1 << 20 lies 2^21
    // pixels down, and x = -4000 starts the text 8000 pixels left of the image, too far for it to
    // reach back in.
    struct Case {
        int fontSize;
        Vector2i position;
    };
    // 65535 pixels is the largest em; 46000 * 512 / 256 points is about 122667 pixels.
    const Case cases[] = {{0, {16, 16}}, {-20, {16, 16}}, {46000, {0, 0}}, {16, {1 << 21, 16}}, {16, {16, 1 << 20}},
                          {16, {-4000, 16}}};
    for (const Case& c : cases) {
        Setup s;
        s.fontSize = c.fontSize;
        s.position = c.position;
        EXPECT_EQ(inkOf(s).pixels, 0) << "fontSize " << c.fontSize << " at " << c.position.x << ", " << c.position.y;
    }
}

TEST_F(TextTest, HugeGlyphsAreClippedToTheImage)
{
    Setup s;
    s.text = "W";
    s.fontSize = 1500; // 3000 points, 4000 pixels
    // The layout starts at pixel (-400, -600), so the 4000-pixel glyph sticks out of the image and
    // only a part of it can be drawn.
    s.position = {-200, -300};
    const Ink ink = inkOf(s);
    EXPECT_GT(ink.pixels, 1000);
}

TEST_F(TextTest, NewlineStartsASecondLineBelowTheFirst)
{
    Setup s;
    s.text = "A";
    s.hint = 2;
    const PixelImage one = draw(s);
    const Ink first = inkBetween(blank(), one);
    s.text = "A\nA";
    const PixelImage two = draw(s);
    const Ink both = inkBetween(blank(), two);
    // Comparing with the one-line drawing removes the first line, so the top of what is left
    // belongs to the second.
    EXPECT_GT(inkBetween(one, two).top, first.bottom) << "the first line is drawn as before, the second below it";
    // With grid-fitted text the second A has the same pixels as the first, and as the lines do not
    // overlap the count doubles exactly.
    EXPECT_EQ(both.pixels, 2 * first.pixels);
}

TEST_F(TextTest, TransparentOrPartlyTransparentColours)
{
    Setup s;
    s.hint = 0;
    s.colour = Rgba8{255, 255, 255, 0};
    // Since ink is counted over all channels, white must not be written even with an alpha of 0.
    EXPECT_EQ(inkOf(s).pixels, 0);

    s.colour = Rgba8{40, 80, 120, 128};
    const PixelImage image = draw(s);
    int drawn = 0;
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        if (!(image.pixels()[i] == transparentBlack)) {
            ++drawn;
            // Hint 0 gives no partly covered pixels, so each drawn one must hold the alpha of 128
            // unchanged.
            ASSERT_EQ(image.pixels()[i], s.colour) << "whole pixels over transparent black take the colour as it is";
        }
    EXPECT_GT(drawn, 100);
}

} // namespace
} // namespace zf
