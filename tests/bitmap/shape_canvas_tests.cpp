// Canvas and CanvasSize: sizes from the blob, the fill, cropping, padding and tiling.
#include <gtest/gtest.h>

#include "bitmap/canvas.h"
#include "bitmap/canvas_size.h"
#include "bitmap/oracle/canvas.h"
#include "bitmap/oracle/canvas_size.h"
#include "bitmap/shape_fixtures.h"
#include "graph/blob_reader.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Writes 13 bytes: two four-byte sides, then a constant colour of one mode byte and four channels.
// CanvasSize reads alignments and tiling after its sides, so for that operator this blob only
// serves where loading throws at a side.
std::vector<std::uint8_t> canvasBlob(int w, int h, Rgba8 colour)
{
    BlobWriter b;
    b.int32(w);
    b.int32(h);
    test::constantColour(b, colour);
    return b.bytes();
}

TEST(Canvas, FillsItsBlobSizeWithTheColourWhateverItsInputs)
{
    Canvas canvas(512, 512);
    const std::vector<std::uint8_t> data = canvasBlob(4, 2, Rgba8{1, 2, 3, 4});
    BlobReader in(data);
    canvas.load(in);
    // All 13 bytes must be consumed and no more, since whatever follows in a blob is read from
    // where this load stops.
    EXPECT_EQ(in.position(), data.size());
    EXPECT_EQ(canvas.getImage().size(), (Vector2i{4, 2})) << "resized at load, before any execute";

    // The input differs in both size and colour, so a canvas that took either from it would fail
    // the comparison below.
    FixedBitmap input(test::filled(16, 16, Rgba8{9, 9, 9, 9}));
    connect(input, canvas);
    canvas.invalidate();
    canvas.execute();
    EXPECT_TRUE(sameImage(test::filled(4, 2, Rgba8{1, 2, 3, 4}), canvas.getImage()));
}

// Made at the default size and loaded, a canvas holds no pixels until it is computed, and then
// only its own: checking a project of a thousand, or of one too large to draw, takes no memory.
TEST(Canvas, HoldsNoPixelsUntilComputedAndThenOnlyItsOwn)
{
    // The largest size accepted stands for 16384 * 16384 pixels, a gigabyte at four bytes each. It
    // has to pass through load and invalidate with the size reported and nothing allocated.
    for (Vector2i size : {Vector2i{1, 1}, Vector2i{16384, 16384}, Vector2i{3, 2}}) {
        Canvas canvas(512, 512);
        const std::vector<std::uint8_t> data = canvasBlob(size.x, size.y, Rgba8{1, 2, 3, 4});
        BlobReader in(data);
        canvas.load(in);
        canvas.invalidate();
        EXPECT_EQ(canvas.getImage().bytesHeld(), 0u) << size.x;
        EXPECT_EQ(canvas.getImage().size(), size);
    }
    Canvas canvas(512, 512);
    const std::vector<std::uint8_t> data = canvasBlob(3, 2, Rgba8{1, 2, 3, 4});
    BlobReader in(data);
    canvas.load(in);
    // Only execute brings the pixels into being: 3 * 2 = 6 of them. Storage kept from the 512 x
    // 512 construction would show up in bytesHeld.
    canvas.execute();
    EXPECT_EQ(canvas.getImage().bytesHeld(), 6 * sizeof(Rgba8));
    EXPECT_EQ(canvas.getImage().at(2, 1), (Rgba8{1, 2, 3, 4}));
}

TEST(Canvas, PlainAndFastFillAgree)
{
    test::Random random(7);
    for (Vector2i size : test::testSizes(false)) {
        const Rgba8 colour = random.colour();
        // The two images start with different random contents, so a pixel that one of the fills
        // leaves untouched shows up as a difference instead of matching by chance of a common
        // background.
        PixelImage expected = random.image(size.x, size.y), actual = random.image(size.x, size.y);
        oracle::fillCanvas(colour, expected);
        fillCanvas(colour, actual);
        EXPECT_TRUE(sameImage(expected, actual)) << size.x << "x" << size.y;
    }
}

// The offset is where the refused side starts in the blob: 0 for the width, 4 for the height.
struct BadSize {
    int width, height;
    std::size_t offset;
};

TEST(Canvas, LoadRejectsSidesItCannotHold)
{
    // 16385 is one past the largest side. The valid partner side of 4 makes sure that the offset
    // points at the bad one, not merely at the first one read.
    const BadSize cases[] = {{16385, 4, 0}, {4, 16385, 4}, {-1, 4, 0}, {4, INT_MIN, 4}};
    for (const BadSize& c : cases) {
        for (bool resizer : {false, true}) {
            Canvas canvas(512, 512);
            CanvasSize canvasSize(512, 512);
            // The cast gives both branches the common type Operator, so the reference binds to the
            // chosen object itself and load is dispatched to it.
            Operator& op = resizer ? static_cast<Operator&>(canvasSize) : canvas;
            const std::vector<std::uint8_t> data = canvasBlob(c.width, c.height, Rgba8{});
            BlobReader in(data);
            try {
                op.load(in);
                ADD_FAILURE() << c.width << " x " << c.height << " was accepted";
            } catch (const BlobError& e) {
                EXPECT_EQ(e.offset(), c.offset) << c.width << " x " << c.height;
            }
        }
    }
}

TEST(Canvas, ZeroSidesGiveAnEmptyImage)
{
    Canvas canvas(512, 512);
    // One side is 0 and the other the largest allowed, so the size is valid but holds 0 * 16384 =
    // 0 pixels. Executing must still clear the dirty flag although there is nothing to fill.
    const std::vector<std::uint8_t> data = canvasBlob(0, 16384, Rgba8{1, 2, 3, 4});
    BlobReader in(data);
    canvas.load(in);
    canvas.execute();
    EXPECT_TRUE(canvas.getImage().empty());
    EXPECT_FALSE(canvas.isDirty());
}

// A source whose pixel at (x, y) names its own position.
PixelImage numbered(int w, int h)
{
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = Rgba8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
    return image;
}

// Tests call make first, then connect a source, then read pixels through at, which executes the
// operator. Each test gets a fresh fixture, so parameters changed in one do not reach another.
class CanvasSizeTest : public ::testing::Test {
protected:
    // A CanvasSize loaded from the blob with the given result size and parameters.
    void make(int w, int h, CanvasLayout layout)
    {
        // The write order is the load order: sides, alignX, alignY, tile, fill. That is 8 bytes
        // for the sides and 5 for each of the four parameters, 28 in all.
        BlobWriter b;
        b.int32(w);
        b.int32(h);
        test::constantInt(b, layout.alignX);
        test::constantInt(b, layout.alignY);
        test::constantInt(b, layout.tile);
        test::constantColour(b, layout.fill);
        BlobReader in(b.bytes());
        op.load(in);
        // A failed ASSERT only leaves make, not the test that called it; the test then goes on
        // with the operator as it stands, but is still reported as failed.
        ASSERT_EQ(in.position(), b.bytes().size());
    }

    Rgba8 at(int x, int y)
    {
        // Executing before each read lets a test change a parameter and read on without a separate
        // step.
        op.execute();
        return op.getImage().at(x, y);
    }

    CanvasSize op{512, 512};
    // Blue 30 and alpha 40 never occur in a numbered source, which has 0 and 255 there, so fill
    // and source pixels cannot be confused.
    const Rgba8 fill{10, 20, 30, 40};
};

Rgba8 sourcePixel(int x, int y) { return Rgba8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255}; }

TEST_F(CanvasSizeTest, SmallerSourceAlignedRightAndTop)
{
    // Alignment 0 in x places the source flush right, in columns 4 to 7, and 2 in y places it at
    // the top, in rows 0 to 3. Pixel (5, 1) therefore shows source pixel (1, 1).
    make(8, 8, {0, 2, 0, fill});
    FixedBitmap source(numbered(4, 4));
    connect(source, op);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(x, y), (x >= 4 && y < 4 ? sourcePixel(x - 4, y) : fill)) << x << ", " << y;
}

TEST_F(CanvasSizeTest, LargerSourceKeepsItsMiddle)
{
    // Centring cuts (8 - 4) / 2 = 2 pixels from each side, so the result shows source columns and
    // rows 2 to 5.
    make(4, 4, {1, 1, 0, fill});
    FixedBitmap source(numbered(8, 8));
    connect(source, op);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(x, y), sourcePixel(x + 2, y + 2));
}

TEST_F(CanvasSizeTest, TilingWrapsWithAMaskAndShiftsByHalfTheSource)
{
    // With a source side of 4, a power of two, the mask 3 gives the remainder: column 5 shows
    // source column 1.
    make(8, 8, {0, 0, 1, fill});
    FixedBitmap source(numbered(4, 4));
    connect(source, op);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(x, y), sourcePixel(x & 3, y & 3));
    // Parameters 0 and 1 are alignX and alignY. Alignment 1 shifts by 4 / 2 = 2 before the wrap,
    // so column 3 shows (3 + 2) & 3 = 1.
    test::setInt(op, 0, 1);
    test::setInt(op, 1, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(x, y), sourcePixel((x + 2) & 3, (y + 2) & 3));
}

TEST_F(CanvasSizeTest, WithoutInputItIsOpaqueBlackAtItsBlobSize)
{
    // The fill colour is deliberately not black: without an input the result must not use it.
    make(6, 3, {0, 0, 0, fill});
    op.invalidate();
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(6, 3, opaqueBlack), op.getImage()));
}

// Not defined by the rule: alignments other than 0, 1 and 2 place like 2, as in tiling; an
// empty source leaves the whole result to the fill colour, also when tiling.
TEST_F(CanvasSizeTest, UnknownAlignmentPlacesLikeTwo)
{
    // The source is narrower but taller than the result, so one layout pads in x and crops in y.
    // Keeping the bottom means that row 0 shows source row 4 - 2 = 2.
    make(8, 2, {7, -3, 0, fill});
    FixedBitmap source(numbered(4, 4));
    connect(source, op);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(x, 0), x < 4 ? sourcePixel(x, 2) : fill) << "padding: flush left";
        EXPECT_EQ(at(x, 1), x < 4 ? sourcePixel(x, 3) : fill) << "cropping: keeps the bottom";
    }
}

TEST_F(CanvasSizeTest, EmptySourceGivesTheFillColourEvenWhenTiling)
{
    // A width of 0 leaves tiling no column to wrap onto, whatever the height of 4 suggests.
    make(5, 3, {1, 1, 1, fill});
    FixedBitmap source(PixelImage(0, 4));
    connect(source, op);
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(5, 3, fill), op.getImage()));
}

TEST(CanvasSize, PlainAndFastAgree)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    test::Random random(47);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        for (int round = 0; round < 8; ++round) {
            const Vector2i dst = sizes[i];
            const Vector2i src = sizes[static_cast<std::size_t>(random.pick(0, static_cast<int>(sizes.size()) - 1))];
            // Alignments reach one past the defined 0 to 2 on both sides, and negative tile values
            // are tried too. The braces fix the order of the random draws from left to right, so a
            // seed gives the same layouts with every compiler.
            const CanvasLayout layout{random.pick(-1, 3), random.pick(-1, 3), random.chance(50) ? random.pick(-2, 2) : 0,
                                      random.colour()};
            const PixelImage source = random.image(src.x, src.y);
            PixelImage expected(dst.x, dst.y), actual(dst.x, dst.y);
            oracle::layOutCanvas(layout, source, expected);
            layOutCanvas(layout, source, actual);
            ASSERT_TRUE(sameImage(expected, actual)) << src.x << "x" << src.y << " onto " << dst.x << "x" << dst.y
                                                     << " align " << layout.alignX << "," << layout.alignY << " tile "
                                                     << layout.tile;
        }
}

} // namespace
} // namespace zf
