/*
 * Checks the level adjustment, which stretches each channel from an input range, bends it with a
 * gamma curve and maps it to an output range. Hand-computed pixels go through a connected
 * AdjustLevel2D, so parameter passing is covered too. Random settings instead call adjustLevels
 * directly and compare it with the plain version in the oracle namespace. The last tests cover an
 * operator without input and one whose colours come from a blob.
 */
#include <gtest/gtest.h>

#include "bitmap/adjust_level_2d.h"
#include "bitmap/filter_fixtures.h"
#include "bitmap/oracle/adjust_level_2d.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Parameter positions in the operator. The blob test writes its colours in the same order, so the
// two must change together.
enum { InputLow, InputHigh, Gamma, OutputLow, OutputHigh };

// The input is a local that has to outlive execute; the result is returned by value and does not
// depend on either operator.
PixelImage throughOperator(const PixelImage& source, const AdjustLevelSettings& s)
{
    FixedBitmap input(source);
    AdjustLevel2D op(256, 256);
    connect(input, op);
    test::setColour(op, InputLow, s.inputLow);
    test::setColour(op, InputHigh, s.inputHigh);
    test::setColour(op, Gamma, s.gamma);
    test::setColour(op, OutputLow, s.outputLow);
    test::setColour(op, OutputHigh, s.outputHigh);
    op.execute();
    return op.getImage();
}

// Alpha gets the value too, so one comparison checks four channels.
Rgba8 grey(int v) { return Rgba8{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)}; }

// What the full range with a neutral curve does to single values, channel by channel.
TEST(AdjustLevel2D, FullRangeIsNearlyButNotExactlyTheIdentity)
{
    // Two truncating divisions lose the step: 128 gives 128 x 256 / 255 = 128, then 255 x 128 /
    // 256 = 127. For 255 the first result, 256, is clamped to 255 and ends as 254.
    const AdjustLevelSettings s; // 0..255 in and out, gamma 128
    const struct {
        int in, out;
    } cases[] = {{0, 0}, {1, 0}, {128, 127}, {200, 199}, {254, 253}, {255, 254}};
    for (const auto& c : cases) {
        const PixelImage out = throughOperator(test::filled(2, 2, grey(c.in)), s);
        EXPECT_EQ(out.at(1, 1), grey(c.out)) << c.in;
    }
}

TEST(AdjustLevel2D, RangesPerChannel)
{
    AdjustLevelSettings s;
    s.inputLow = Rgba8{100, 0, 50, 0};
    s.inputHigh = Rgba8{100, 255, 150, 255}; // red: an empty range counts as 1
    s.outputLow = Rgba8{0, 255, 10, 0};
    s.outputHigh = Rgba8{255, 0, 20, 255}; // green: a falling output
    s.gamma = Rgba8{128, 128, 128, 0};      // alpha: every curve entry is 256
    const PixelImage source = test::filled(1, 1, Rgba8{101, 255, 100, 0});
    // red: (1 x 256) / 1 clamps to 255, 255 x 255 / 256 = 254.
    // green: t = 255, 255 + (-255 x 255) / 256 = 255 - 254 = 1 (division toward zero).
    // blue: t = 128, 10 + (10 x 128) / 256 = 15.
    // alpha: 0 + (255 x 256) / 256 = 255.
    EXPECT_EQ(throughOperator(source, s).at(0, 0), (Rgba8{254, 1, 15, 255}));
    // red below the empty range: (-1 x 256) clamps to 0.
    EXPECT_EQ(throughOperator(test::filled(1, 1, Rgba8{99, 0, 0, 0}), s).at(0, 0).r, 0);
}

TEST(AdjustLevel2D, TablesMatchThePlainComputationByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 24; ++seed) {
        test::Random rnd(seed);
        const Vector2i size = sizes[seed % sizes.size()];
        // The low and high colours are drawn independently, so inverted and empty ranges occur as
        // well. Braces evaluate from left to right, which keeps a seed reproducible.
        AdjustLevelSettings s{rnd.colour(), rnd.colour(), rnd.colour(), rnd.colour(), rnd.colour()};
        const PixelImage source = rnd.image(size.x, size.y);
        PixelImage expected(size.x, size.y);
        oracle::plainAdjustLevels(source, s, expected);
        PixelImage actual(size.x, size.y);
        adjustLevels(source, s, actual);
        EXPECT_TRUE(sameImage(expected, actual)) << "seed " << seed;
    }
}

TEST(AdjustLevel2D, WithoutInputTheImageIsOpaqueBlackAtTheDefaultSize)
{
    AdjustLevel2D op(256, 256);
    op.execute();
    EXPECT_TRUE(sameImage(test::filled(512, 512, opaqueBlack), op.getImage()));
}

TEST(AdjustLevel2D, LoadsItsFiveColoursFromTheBlob)
{
    BlobWriter w;
    const AdjustLevelSettings s{Rgba8{1, 2, 3, 4}, Rgba8{250, 240, 230, 220}, Rgba8{60, 128, 200, 0},
                                Rgba8{9, 8, 7, 6}, Rgba8{200, 201, 202, 203}};
    // Each colour is a zero byte followed by its four channels. The colours all differ, so loading
    // two of them in the wrong order would change the settings.
    for (Rgba8 c : {s.inputLow, s.inputHigh, s.gamma, s.outputLow, s.outputHigh}) {
        w.byte(0);
        for (int i = 0; i < 4; ++i)
            w.byte(c[i]);
    }
    test::Random rnd(3);
    FixedBitmap input(rnd.image(16, 16));
    AdjustLevel2D op(256, 256);
    connect(input, op);
    BlobReader in(w.bytes());
    op.load(in);
    // Shows that load consumed exactly what was written, neither stopping early nor leaving bytes
    // for a following reader.
    EXPECT_TRUE(in.atEnd());
    op.execute();
    PixelImage expected(16, 16);
    oracle::plainAdjustLevels(input.getImage(), s, expected);
    EXPECT_TRUE(sameImage(expected, op.getImage()));
}

} // namespace
} // namespace zf
