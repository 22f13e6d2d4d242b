/*
 * Checks the Perlin noise renderer and its operator at three levels. The amplitudes are compared
 * with known values, the renderer with the plain one and with properties of the picture such as
 * its range and seams, and the operator with direct renders of the same settings. The helpers
 * below turn one settings struct into a fast image, a plain image or operator parameters, so the
 * paths compared start from the same values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "bitmap/filter_fixtures.h"
#include "bitmap/oracle/perlin_noise.h"
#include "bitmap/perlin_noise.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::FixedBitmap;
using test::sameImage;

// Parameter indices as the operator numbers them, so their order matters. Reserved has no
// counterpart in the settings struct.
enum { Persistence, Reserved, Octaves, Seed, Seamless, LowColor, HighColor };

// Writes every parameter except Reserved, which keeps whatever value the operator holds.
void apply(PerlinNoise& op, const PerlinNoiseSettings& s)
{
    test::setInt(op, Persistence, s.persistence);
    test::setInt(op, Octaves, s.octaves);
    test::setInt(op, Seed, s.seed);
    test::setInt(op, Seamless, s.seamless ? 1 : 0);
    test::setColour(op, LowColor, s.lowColor);
    test::setColour(op, HighColor, s.highColor);
}

// The sample buffer goes in empty; sizing it is left to the renderer.
PixelImage render(const PerlinNoiseSettings& s, Vector2i size)
{
    PixelImage image(size.x, size.y);
    std::vector<float> samples;
    renderPerlinNoise(s, samples, image);
    return image;
}

PixelImage plain(const PerlinNoiseSettings& s, Vector2i size)
{
    PixelImage image(size.x, size.y);
    oracle::plainPerlinNoise(s, image);
    return image;
}

TEST(PerlinNoise, AmplitudesOfAllOctavesAddUpToOneHalf)
{
    // The expected values are exact powers of two, so they can be compared without a tolerance.
    struct Case {
        int persistence, octaves;
        float first;
    };
    const Case cases[] = {
        {255, 3, 0.125f}, // p = 1: S = 2 x 4
        {0, 5, 0.5f},     // p = 0: only the 1 of the series
        {0, 0, 0.5f},
        {255, 7, 0.0625f},
    };
    for (const Case& c : cases) {
        PerlinNoiseSettings s;
        s.persistence = c.persistence;
        s.octaves = c.octaves;
        EXPECT_EQ(perlinAmplitudes(s).first, c.first) << c.persistence << ", " << c.octaves;
    }
    PerlinNoiseSettings half;
    half.persistence = 255;
    EXPECT_EQ(perlinAmplitudes(half).persistence, 1.0f);
}

// The renderer shares lattice rows between pixels; it must give the same bytes as hashing
// every corner of every pixel. Out-of-range persistences, whose samples can be infinite or
// NaN, are included: their bytes are defined too.
TEST(PerlinNoise, FastRendererMatchesThePlainOneByteForByte)
{
    const std::vector<Vector2i> sizes = test::testSizes(false);
    for (unsigned seed = 1; seed <= 36; ++seed) {
        // All settings come from one generator in a fixed order, so a seed from a failure message
        // reproduces its case. Inserting a draw changes the settings drawn after it.
        test::Random rnd(seed);
        PerlinNoiseSettings s;
        s.persistence = rnd.chance(85) ? rnd.pick(0, 255) : rnd.pick(-600, 600);
        s.octaves = rnd.pick(0, 12);
        s.seed = rnd.pick(-100000, 100000);
        s.seamless = rnd.chance(50);
        s.lowColor = rnd.colour();
        s.highColor = rnd.colour();
        // Consecutive seeds step through the list of sizes and start over at its end.
        const Vector2i size = sizes[seed % sizes.size()];
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << size.x << "x" << size.y << ", octaves "
                                        << s.octaves << ", persistence " << s.persistence << ", seamless "
                                        << s.seamless);
        EXPECT_TRUE(sameImage(plain(s, size), render(s, size)));
    }
}

// The deepest octaves reach the edge of the 32-bit lattice coordinates; persistence -255 makes
// the amplitude series 0 and the samples infinite or NaN; a huge one overflows it to
// infinity and every amplitude to 0.
TEST(PerlinNoise, ExtremeSettingsMatchThePlainRenderer)
{
    struct Case {
        int persistence, octaves;
    };
    // Each case runs with and without the seamless blend, which also samples at negative
    // coordinates.
    const Case cases[] = {{255, perlinMaximumOctaves}, {-255, 3}, {-255, 4}, {100000000, 5}};
    for (const Case& c : cases)
        for (bool seamless : {false, true}) {
            PerlinNoiseSettings s;
            s.persistence = c.persistence;
            s.octaves = c.octaves;
            s.seamless = seamless;
            // Four different channel values, so a mix-up of channels would show in the bytes.
            s.lowColor = Rgba8{1, 2, 3, 4};
            EXPECT_TRUE(sameImage(plain(s, {37, 19}), render(s, {37, 19})))
                << c.persistence << ", " << c.octaves << ", seamless " << seamless;
        }
}

// The smallest sample becomes lowColor exactly (t = 0). The largest has t = (max - min) x
// (1 / (max - min)) in float, which can be 1 - 2^-24 rather than 1, and then the truncation
// can leave a channel one step short of highColor.
TEST(PerlinNoise, StretchReachesLowColourExactlyAndHighColourWithinOneStep)
{
    int highExact = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        test::Random rnd(seed);
        PerlinNoiseSettings s;
        s.persistence = rnd.pick(0, 255);
        s.octaves = rnd.pick(1, 9);
        s.seed = rnd.pick(0, 1000);
        s.seamless = rnd.chance(50);
        // Red and blue rise from low to high while green and alpha fall, so the stretch is tested
        // in both directions.
        s.lowColor = Rgba8{10, 200, 30, 255};
        s.highColor = Rgba8{250, 0, 128, 0};
        const PixelImage image = render(s, {64, 64});
        const Rgba8* begin = image.pixels();
        const Rgba8* end = begin + image.pixelCount();
        EXPECT_NE(std::find(begin, end, s.lowColor), end) << "seed " << seed;
        // One pixel has to be within a step in all four channels at once; channels close to the
        // high colour in different pixels do not count.
        const bool nearHigh = std::any_of(begin, end, [&](Rgba8 p) {
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[c] - s.highColor[c]) > 1)
                    return false;
            return true;
        });
        EXPECT_TRUE(nearHigh) << "seed " << seed;
        highExact += std::find(begin, end, s.highColor) != end;
    }
    // At least 7 of the 12 images have to hit the colour exactly. The count depends on the seeds
    // and ranges above, so changing them can move it.
    EXPECT_GT(highExact, 6) << "most images reach highColor exactly";
}

TEST(PerlinNoise, SeedDecidesThePicture)
{
    PerlinNoiseSettings s;
    s.seed = 17;
    const PixelImage a = render(s, {64, 64});
    // Rendering the same settings twice has to give the same bytes; after that only the seed
    // changes.
    EXPECT_TRUE(sameImage(a, render(s, {64, 64})));
    s.seed = 18;
    EXPECT_FALSE(sameImage(a, render(s, {64, 64})));
}

// Mean step between neighbouring columns (or rows, with `acrossRows`) of the red channel,
// inside the image and across the seam where the texture repeats.
struct Steps {
    double inside = 0, seam = 0;
};

// Needs at least two pixels along the measured direction, because the inner mean divides by n - 1.
// Each line adds n - 1 inner steps but only one seam step, between its last and first pixel, hence
// the separate divisors.
Steps redSteps(const PixelImage& image, bool acrossRows)
{
    const int n = acrossRows ? image.height() : image.width();
    const int m = acrossRows ? image.width() : image.height();
    // Lets one pair of loops serve both directions: along crosses the seam, across picks the line.
    auto red = [&](int along, int across) { return acrossRows ? image.at(across, along).r : image.at(along, across).r; };
    long inside = 0, seam = 0;
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i + 1 < n; ++i)
            inside += std::abs(red(i + 1, j) - red(i, j));
        seam += std::abs(red(0, j) - red(n - 1, j));
    }
    return {double(inside) / (double(n - 1) * m), double(seam) / m};
}

// Judges the seam against the picture's own roughness instead of a fixed limit. A tiling image may
// step up to four times its mean inner step at the seam; the same noise without the blend has to
// exceed ten times, which proves that the measure notices a seam.
TEST(PerlinNoise, SeamlessTextureContinuesAcrossItsEdges)
{
    for (int seed : {3, 4, 5}) {
        PerlinNoiseSettings s;
        s.octaves = 5;
        s.persistence = 100;
        s.seed = seed;
        s.seamless = true;
        const PixelImage tiling = render(s, {128, 128});
        s.seamless = false;
        const PixelImage plainImage = render(s, {128, 128});
        for (bool acrossRows : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (acrossRows ? ", rows" : ", columns"));
            const Steps steps = redSteps(tiling, acrossRows);
            EXPECT_LT(steps.seam, 4 * steps.inside);
            // Without the blend the lattice does not repeat, and the seam shows.
            const Steps plainSteps = redSteps(plainImage, acrossRows);
            EXPECT_GT(plainSteps.seam, 10 * plainSteps.inside);
        }
    }
}

// Both ways to get equal samples are covered: with no octaves each one is 0.5, and a single pixel
// is its own minimum and maximum.
TEST(PerlinNoise, WithoutARangeToStretchEveryPixelIsTheLowColour)
{
    PerlinNoiseSettings s;
    s.lowColor = Rgba8{1, 2, 3, 4};
    s.octaves = 0;
    EXPECT_TRUE(sameImage(test::filled(16, 8, s.lowColor), render(s, {16, 8}))) << "no octaves";
    s.octaves = 6;
    EXPECT_TRUE(sameImage(test::filled(1, 1, s.lowColor), render(s, {1, 1}))) << "a single pixel";
}

TEST(PerlinNoise, OperatorReadsItsParametersAndUsesTheInputOnlyForItsSize)
{
    test::Random rnd(5);
    // Two inputs of equal size but different pixels; the 48 x 24 size also differs from the 256 x
    // 256 given to the operators, so the comparison shows that the input decides.
    FixedBitmap first(rnd.image(48, 24));
    FixedBitmap second(rnd.image(48, 24));
    PerlinNoiseSettings s;
    s.persistence = 170;
    s.octaves = 40; // more than the lattice coordinates allow: the deepest octaves are summed
    s.seed = 99;
    s.seamless = true;
    s.lowColor = Rgba8{0, 0, 64, 255};
    s.highColor = Rgba8{255, 240, 200, 128};

    PerlinNoise a(256, 256), b(256, 256);
    connect(first, a);
    connect(second, b);
    apply(a, s);
    apply(b, s);
    test::setInt(b, Reserved, 12345);
    a.execute();
    b.execute();
    EXPECT_FALSE(a.isDirty());
    // The plain renderer sums as many octaves as it is told, so the limit has to be set here by
    // hand. With 40 it would double the frequency far beyond what the int lattice coordinates can
    // hold.
    s.octaves = perlinMaximumOctaves;
    EXPECT_TRUE(sameImage(plain(s, {48, 24}), a.getImage()));
    EXPECT_TRUE(sameImage(a.getImage(), b.getImage())) << "other input pixels, another reserved value";
}

// A check for any non-zero value would take 2 as seamless and render a different picture. With no
// input connected, the image has the default size.
TEST(PerlinNoise, SeamlessIsOnlyTheValueOne)
{
    PerlinNoise op(256, 256);
    PerlinNoiseSettings s;
    apply(op, s);
    test::setInt(op, Seamless, 2);
    op.execute();
    EXPECT_EQ(op.getImage().size(), defaultBitmapSize);
    EXPECT_TRUE(sameImage(render(s, defaultBitmapSize), op.getImage()));
}

TEST(PerlinNoise, LoadsItsSevenParametersFromTheBlob)
{
    BlobWriter w;
    // In parameter order: persistence, the reserved value 7, octaves, seed and seamless. Each has
    // a zero byte in front of its 32-bit value.
    for (int v : {200, 7, 3, 42, 1}) {
        w.byte(0);
        w.int32(v);
    }
    for (std::uint8_t b : {0x10, 0x20, 0x30, 0xFF, 0xF0, 0xE0, 0xD0, 0x80}) {
        // These two are the first bytes of the colours, and each colour has one zero byte in front
        // of its four channels. The test by value works because neither byte occurs again in the
        // list.
        if (b == 0x10 || b == 0xF0)
            w.byte(0);
        w.byte(b);
    }
    PerlinNoise op(256, 256);
    BlobReader in(w.bytes());
    op.load(in);
    // Reading too few bytes would leave a rest here, even if the values happened to fit.
    EXPECT_TRUE(in.atEnd());
    op.execute();

    PerlinNoiseSettings s;
    s.persistence = 200;
    s.octaves = 3;
    s.seed = 42;
    s.seamless = true;
    s.lowColor = Rgba8{0x10, 0x20, 0x30, 0xFF};
    s.highColor = Rgba8{0xF0, 0xE0, 0xD0, 0x80};
    EXPECT_TRUE(sameImage(render(s, defaultBitmapSize), op.getImage()));
}

} // namespace
} // namespace zf
