// Merge as an operator: where overlays land, how inputs are used, which modes are in use,
// and what it reads from the blob.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "bitmap/merge.h"
#include "graph/float_operator.h"
#include "oracle/merge.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

// One placement to check. The expected run lists width and height, then the first column and row
// in the base, then those in the overlay; {} stands for an overlay that covers nothing.
struct OverlapCase {
    Vector2i base, overlay, offset;
    OverlapRun expected;
};

// Along each axis the overlay starts at (base - overlay) / 2 + offset. A negative start is cut off
// the overlay: 8 and 4 with offset -3 start at 2 - 3 = -1, so base column 0 shows overlay column 1
// and 3 columns remain. A start past the end is held at the last column or row, which leaves one.
// INT_MAX plus the centring 2 does not fit an int, so that case also needs a sum that cannot wrap.
const OverlapCase overlapCases[] = {
    {{8, 8}, {4, 4}, {0, 0}, {4, 4, 2, 2, 0, 0}},
    {{8, 8}, {4, 4}, {-3, 0}, {3, 4, 0, 2, 1, 0}},
    {{8, 8}, {4, 4}, {0, -3}, {4, 3, 2, 0, 0, 1}},
    {{8, 8}, {4, 4}, {-5, 0}, {1, 4, 0, 2, 3, 0}},
    {{8, 8}, {4, 4}, {3, 2}, {3, 4, 5, 4, 0, 0}},
    // Pushed right or down the position stops at the last column or row.
    {{8, 8}, {4, 4}, {1000, 0}, {1, 4, 7, 2, 0, 0}},
    {{8, 8}, {4, 4}, {INT_MAX, 1000}, {1, 1, 7, 7, 0, 0}},
    // Pushed left or up by the overlay's extent or more it covers nothing.
    {{8, 8}, {4, 4}, {-6, 0}, {}},
    {{8, 8}, {4, 4}, {0, INT_MIN}, {}},
    // Larger overlays; (4 - 7) / 2 truncates toward zero to -1.
    {{4, 4}, {8, 8}, {0, 0}, {4, 4, 0, 0, 2, 2}},
    {{4, 4}, {7, 7}, {0, 0}, {4, 4, 0, 0, 1, 1}},
    {{4, 4}, {8, 2}, {-3, 0}, {3, 2, 0, 1, 5, 0}},
    {{5, 3}, {2, 1}, {0, 0}, {2, 1, 1, 1, 0, 0}},
    {{1, 1}, {1, 1}, {0, 0}, {1, 1, 0, 0, 0, 0}},
    // Images without pixels.
    {{0, 0}, {4, 4}, {0, 0}, {}},
    {{8, 8}, {0, 3}, {0, 0}, {}},
    {{-2, 8}, {4, 4}, {0, 0}, {}},
};

TEST(MergeOverlap, OverlayIsCentredShiftedAndClamped)
{
    for (const OverlapCase& t : overlapCases) {
        const OverlapRun r = findOverlap(t.base, t.overlay, t.offset);
        const OverlapRun& e = t.expected;
        // All six fields count, so a run that covers nothing must match in its positions too, not
        // just in its extents.
        EXPECT_TRUE(r.width == e.width && r.height == e.height && r.baseX == e.baseX && r.baseY == e.baseY &&
                    r.overlayX == e.overlayX && r.overlayY == e.overlayY)
            << "base " << t.base.x << "x" << t.base.y << ", overlay " << t.overlay.x << "x" << t.overlay.y
            << ", offset " << t.offset.x << "," << t.offset.y << ": got " << r.width << "x" << r.height << " at "
            << r.baseX << "," << r.baseY << " from " << r.overlayX << "," << r.overlayY;
    }
}

PixelImage filled(int w, int h, Rgba8 c)
{
    PixelImage image(w, h);
    image.fill(c);
    return image;
}

// Every overlay pixel names its own position.
PixelImage coordinateImage(int w, int h)
{
    // Pixel (0, 0) is (1, 1, 9, 200). The bytes tell positions apart up to 254; after that they
    // wrap and repeat.
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = Rgba8{std::uint8_t(x + 1), std::uint8_t(y + 1), 9, 200};
    return image;
}

// Lighten over a transparent black base with the overlay's alpha copies the overlay.
void useCopyModes(Merge& merge)
{
    // This copies only while the base's colours are 0, since the larger value wins in each
    // channel.
    merge.blendModeParam().setValue(int(BlendMode::Lighten));
    merge.alphaModeParam().setValue(int(AlphaMode::OverlayAlpha));
}

TEST(MergeOverlap, OverlayPixelsLandWhereTheRunSays)
{
    // Columns are inclusive and count in the base, except firstOverlayColumn, which is the overlay
    // column shown at firstColumn. Rows are 2 to 5 in both cases because the vertical offset stays
    // 0.
    struct Case {
        Vector2i offset;
        int firstColumn, lastColumn, firstOverlayColumn;
    };
    for (const Case& t : {Case{{0, 0}, 2, 5, 0}, Case{{-3, 0}, 0, 2, 1}}) {
        oracle::MergeInput base(filled(8, 8, transparentBlack));
        oracle::MergeInput overlay(coordinateImage(4, 4));
        Merge merge(512, 512);
        connect(base, merge);
        connect(overlay, merge);
        useCopyModes(merge);
        merge.offsetParam().set(t.offset);
        merge.execute();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The overlay is read only where covered holds, which keeps the index inside its 4
                // columns: with offset -3, base column 1 shows overlay column 1 - 0 + 1 = 2.
                const bool covered = x >= t.firstColumn && x <= t.lastColumn && y >= 2 && y <= 5;
                const Rgba8 expected =
                    covered ? overlay.getImage().at(x - t.firstColumn + t.firstOverlayColumn, y - 2) : transparentBlack;
                EXPECT_EQ(merge.getImage().at(x, y), expected) << "offset " << t.offset.x << ": pixel " << x << "," << y;
            }
    }
}

TEST(MergeInputs, NoInputIsOpaqueBlackAtTheDefaultSize)
{
    // Neither 64 nor 32 may show in the result: without inputs the size is defaultBitmapSize.
    Merge merge(64, 32);
    merge.execute();
    ASSERT_EQ(merge.getImage().size(), defaultBitmapSize);
    for (std::size_t i = 0; i < merge.getImage().pixelCount(); ++i)
        ASSERT_EQ(merge.getImage().pixels()[i], opaqueBlack);
    EXPECT_FALSE(merge.isDirty());
}

TEST(MergeInputs, OneInputIsCopied)
{
    oracle::MergeInput base(oracle::randomMergeImage(3, 2, 7));
    Merge merge(512, 512);
    connect(base, merge);
    // Mode 5 is Add; with nothing to add, a lone input has to come through unchanged.
    merge.blendModeParam().setValue(5);
    merge.execute();
    // This has to stop the test on a mismatch, because the comparison below reads 3 x 2 = 6 pixels
    // from both images.
    ASSERT_EQ(merge.getImage().size(), (Vector2i{3, 2}));
    EXPECT_TRUE(std::equal(base.getImage().pixels(), base.getImage().pixels() + 6, merge.getImage().pixels()));
    EXPECT_FALSE(merge.isDirty());
}

TEST(MergeInputs, EqualSizesWithDarkenTakeTheMinimumAndTheOverlaysAlpha)
{
    oracle::MergeInput base(oracle::randomMergeImage(16, 9, 1));
    oracle::MergeInput overlay(oracle::randomMergeImage(16, 9, 2));
    Merge merge(512, 512);
    connect(base, merge);
    connect(overlay, merge);
    merge.blendModeParam().setValue(int(BlendMode::Darken));
    merge.alphaModeParam().setValue(int(AlphaMode::OverlayAlpha));
    merge.execute();
    // Equal sizes and no offset put the overlay at (0, 0), so it covers every pixel and none keeps
    // the base's alpha.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgba8 a = base.getImage().at(x, y), b = overlay.getImage().at(x, y);
            const Rgba8 expected{std::min(a.r, b.r), std::min(a.g, b.g), std::min(a.b, b.b), b.a};
            EXPECT_EQ(merge.getImage().at(x, y), expected) << x << "," << y;
        }
}

// Add with OverlayAlpha over a 2 x 1 base: both 1 x 1 overlays land on column 0.
TEST(MergeInputs, LaterOverlaysCombineWithTheResultSoFar)
{
    PixelImage a(2, 1);
    a.at(0, 0) = {100, 100, 100, 255};
    a.at(1, 0) = {10, 10, 10, 255};
    oracle::MergeInput base(a);
    oracle::MergeInput first(filled(1, 1, {20, 30, 40, 128}));
    oracle::MergeInput second(filled(1, 1, {5, 6, 7, 64}));
    Merge merge(512, 512);
    connect(base, merge);
    connect(first, merge);
    connect(second, merge);
    merge.blendModeParam().setValue(int(BlendMode::Add));
    merge.alphaModeParam().setValue(int(AlphaMode::OverlayAlpha));
    merge.execute();
    // Red is 100 + 20 + 5; combining the second overlay with the original base would give 105. The
    // alpha is that of the last overlay.
    EXPECT_EQ(merge.getImage().at(0, 0), (Rgba8{125, 136, 147, 64}));
    EXPECT_EQ(merge.getImage().at(1, 0), (Rgba8{10, 10, 10, 255}));
}

// Inputs that are not bitmaps count as images without pixels.
TEST(MergeInputs, NonBitmapInputsCoverNothing)
{
    FloatOperator notABitmap;
    oracle::MergeInput image(oracle::randomMergeImage(4, 3, 3));

    Merge keepsBase(512, 512);
    connect(image, keepsBase);
    connect(notABitmap, keepsBase);
    keepsBase.execute();
    ASSERT_EQ(keepsBase.getImage().size(), (Vector2i{4, 3}));
    EXPECT_TRUE(std::equal(image.getImage().pixels(), image.getImage().pixels() + 12, keepsBase.getImage().pixels()));

    // The input connected first is the base and sets the size, so an empty base gives an empty
    // result even though the overlay has pixels.
    Merge noBase(512, 512);
    connect(notABitmap, noBase);
    connect(image, noBase);
    noBase.execute();
    EXPECT_TRUE(noBase.getImage().empty());
    EXPECT_FALSE(noBase.isDirty());
}

// Holds one merge with two inputs, which keeps its selected modes from one runsAs call to the next
// within a test. Each test gets a fresh fixture and so starts from the initial selection.
class MergeSelection : public ::testing::Test {
protected:
    MergeSelection()
    {
        connect(base, merge);
        connect(overlay, merge);
        merge.greaterColorParam().setColor(0x11223344);
        merge.otherColorParam().setColor(0x55667788);
    }

    // Runs the merge with the given parameter values; true when the result is the reference's
    // for the expected modes.
    bool runsAs(int blendParam, int alphaParam, BlendMode blend, AlphaMode alpha)
    {
        merge.blendModeParam().setValue(blendParam);
        merge.alphaModeParam().setValue(alphaParam);
        merge.execute();
        // The colours are read back from the parameters, so both sides use the same bytes. Clamp
        // and offset are left at their starting values, which must act like the MergeModes default
        // and a zero offset.
        MergeModes modes;
        modes.blend = blend;
        modes.alpha = alpha;
        modes.greaterColor = Rgba8::fromArray(merge.greaterColorParam().getColor());
        modes.otherColor = Rgba8::fromArray(merge.otherColorParam().getColor());
        const PixelImage expected = oracle::plainMerge({&base.getImage(), &overlay.getImage()}, modes, {0, 0});
        return merge.selectedBlendMode() == blend && merge.selectedAlphaMode() == alpha &&
               std::equal(expected.pixels(), expected.pixels() + expected.pixelCount(), merge.getImage().pixels());
    }

    // Declared before merge, so the inputs are destroyed after the operator connected to them.
    oracle::MergeInput base{oracle::randomMergeImage(6, 5, 11)};
    oracle::MergeInput overlay{oracle::randomMergeImage(5, 4, 12)};
    Merge merge{512, 512};
};

TEST_F(MergeSelection, StartsAtCoverageAndOverAndIgnoresValuesOutsideTheLists)
{
    // -1 lies below the blend modes, and 7 is one past the last alpha mode, 6.
    EXPECT_TRUE(runsAs(-1, 7, BlendMode::Coverage, AlphaMode::Over));
}

TEST_F(MergeSelection, KeepsThePreviousValidSelection)
{
    // The order of these calls matters, as each builds on the selection before it. Blend and alpha
    // are judged separately: 15 is refused and Multiply stays while alpha 3 is taken, then 14 is
    // taken while 99 is refused.
    EXPECT_TRUE(runsAs(1, 5, BlendMode::Multiply, AlphaMode::OverlayAlpha));
    EXPECT_TRUE(runsAs(15, 3, BlendMode::Multiply, AlphaMode::MultiplyAlpha));
    EXPECT_TRUE(runsAs(14, 99, BlendMode::Threshold, AlphaMode::MultiplyAlpha));
}

TEST_F(MergeSelection, AnExecuteWithoutOverlaysSelectsNothing)
{
    // Needs its own merge, since the fixture's already has an overlay. 3 and 2 are valid modes,
    // yet the selection changes only when there is something to combine.
    Merge single(512, 512);
    connect(base, single);
    single.blendModeParam().setValue(3);
    single.alphaModeParam().setValue(2);
    single.execute();
    EXPECT_EQ(single.selectedBlendMode(), BlendMode::Coverage);
    EXPECT_EQ(single.selectedAlphaMode(), AlphaMode::Over);
}

TEST(MergeLoad, ReadsItsSixParametersInOrder)
{
    BlobWriter w;
    for (int v : {13, 2, 1}) {
        w.byte(0);
        w.int32(v);
    }
    // Each colour is one mode byte and four channel bytes in the order red, green, blue, alpha,
    // unlike the numbers above, which take an int32.
    for (std::uint8_t v : {0, 1, 2, 3, 4, 0, 5, 6, 7, 8})
        w.byte(v); // mode 0, colour, mode 0, colour
    w.byte(0);
    w.int32(-3);
    w.int32(5);

    Merge merge(512, 512);
    BlobReader in(w.bytes());
    merge.load(in);
    // The reader must have used exactly 3 x 5 + 10 + 9 = 34 bytes.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(merge.getTypeId(), 49);
    EXPECT_EQ(merge.blendModeParam().getValue(), 13);
    EXPECT_EQ(merge.alphaModeParam().getValue(), 2);
    EXPECT_EQ(merge.clampParam().getValue(), 1);
    EXPECT_EQ(Rgba8::fromArray(merge.greaterColorParam().getColor()), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(Rgba8::fromArray(merge.otherColorParam().getColor()), (Rgba8{5, 6, 7, 8}));
    EXPECT_EQ(merge.offsetParam().get(), (Vector2i{-3, 5}));
    const char* names[] = {"blendMode", "alphaMode", "clamp", "greaterColor", "otherColor", "offset"};
    // Stops here on a wrong count, so the loop does not ask for names past the end.
    ASSERT_EQ(merge.parameterCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_STREQ(merge.parameterName(i), names[i]);
}

} // namespace
} // namespace zf
