// The fast Merge against the plain reference: identical bytes for every pair of modes, for
// sizes from one pixel to larger than the default, for overlays partly or wholly outside,
// and on one thread or several.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/byte_division.h"
#include "bitmap/merge.h"
#include "bitmap/parallel.h"
#include "oracle/merge.h"

namespace zf {
namespace {

// Empty when equal, else where and how the images first differ.
std::string difference(const PixelImage& expected, const PixelImage& actual)
{
    if (expected.size() != actual.size())
        return "sizes differ";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const Rgba8 e = expected.at(x, y), a = actual.at(x, y);
            if (e != a) {
                std::ostringstream s;
                s << "pixel " << x << "," << y << ": expected " << int(e.r) << " " << int(e.g) << " " << int(e.b)
                  << " " << int(e.a) << ", got " << int(a.r) << " " << int(a.g) << " " << int(a.b) << " " << int(a.a);
                return s.str();
            }
        }
    return {};
}

MergeModes modesOf(int blend, int alpha, bool clamp)
{
    MergeModes m;
    m.blend = BlendMode(blend);
    m.alpha = AlphaMode(alpha);
    m.clamp = clamp;
    m.greaterColor = {200, 3, 130, 77};
    m.otherColor = {9, 250, 128, 255};
    return m;
}

// Both versions on a copy of the base; empty when they agree.
std::string compareCombine(const PixelImage& base, const PixelImage& overlay, const MergeModes& m, Vector2i offset)
{
    PixelImage plain = base;
    PixelImage fast = base;
    oracle::plainMergeCombine(plain, base, overlay, m, offset);
    combineOverlay(fast, base, overlay, m, offset);
    return difference(plain, fast);
}

TEST(MergeFast, ByteQuotientIsExactOverItsWholeRange)
{
    for (std::uint32_t d = 1; d < 256; ++d)
        for (std::uint32_t n = 0; n < 65536; ++n)
            if (byteQuotient(n, d) != n / d)
                FAIL() << n << " / " << d << " gave " << byteQuotient(n, d);
}

TEST(MergeFast, EveryModePairMatchesTheReference)
{
    const PixelImage base = oracle::randomMergeImage(37, 23, 101);
    const PixelImage overlay = oracle::randomMergeImage(29, 31, 202);
    std::mt19937 rng(303);
    std::uniform_int_distribution<int> shift(-20, 20);
    for (int blend = 0; blend < blendModeCount; ++blend)
        for (int alpha = 0; alpha < alphaModeCount; ++alpha)
            for (bool clamp : {false, true}) {
                const Vector2i offset{shift(rng), shift(rng)};
                EXPECT_EQ(compareCombine(base, overlay, modesOf(blend, alpha, clamp), offset), "")
                    << "blend " << blend << ", alpha " << alpha << ", clamp " << clamp << ", offset " << offset.x
                    << "," << offset.y;
            }
}

struct SizeCase {
    Vector2i base, overlay, offset;
};

// From one pixel to larger than the default size, with overlays smaller, larger, shifted
// partly out, clamped to the last column and row, or wholly out to the left or top. The large
// runs are split among threads.
const SizeCase sizeCases[] = {
    {{1, 1}, {1, 1}, {0, 0}},         {{1, 1}, {3, 3}, {0, 0}},          {{3, 3}, {1, 1}, {0, 0}},
    {{2, 7}, {5, 2}, {1, -1}},        {{300, 200}, {64, 64}, {1000, 1000}}, {{300, 200}, {64, 64}, {-1000, 0}},
    {{256, 256}, {512, 128}, {-100, 50}}, {{512, 512}, {512, 512}, {0, 0}}, {{1024, 512}, {1000, 300}, {17, -40}},
    {{1024, 512}, {1100, 600}, {300, 200}}, {{640, 480}, {100, 700}, {-300, 0}},
};

TEST(MergeFast, SizesAndOffsetsMatchTheReference)
{
    std::mt19937 rng(404);
    unsigned seed = 500;
    for (const SizeCase& t : sizeCases) {
        const PixelImage base = oracle::randomMergeImage(t.base.x, t.base.y, ++seed);
        const PixelImage overlay = oracle::randomMergeImage(t.overlay.x, t.overlay.y, ++seed);
        const int blend = std::uniform_int_distribution<int>(0, blendModeCount - 1)(rng);
        const int alpha = std::uniform_int_distribution<int>(0, alphaModeCount - 1)(rng);
        EXPECT_EQ(compareCombine(base, overlay, modesOf(blend, alpha, seed & 2), t.offset), "")
            << "base " << t.base.x << "x" << t.base.y << ", overlay " << t.overlay.x << "x" << t.overlay.y
            << ", blend " << blend << ", alpha " << alpha;
    }
}

TEST(MergeFast, OneThreadAndSeveralGiveTheSameBytes)
{
    const PixelImage base = oracle::randomMergeImage(700, 400, 1);
    const PixelImage overlay = oracle::randomMergeImage(600, 500, 2);
    for (int threads : {1, 0}) {
        setWorkerThreads(threads);
        EXPECT_EQ(compareCombine(base, overlay, modesOf(0, 2, true), {-13, 9}), "") << threads << " threads";
    }
    setWorkerThreads(0);
}

// The operator end to end: three inputs of different sizes, later overlays combining in place.
TEST(MergeFast, OperatorMatchesTheReferenceMerge)
{
    oracle::MergeInput base(oracle::randomMergeImage(640, 360, 31));
    oracle::MergeInput first(oracle::randomMergeImage(500, 500, 32));
    oracle::MergeInput second(oracle::randomMergeImage(123, 77, 33));
    for (int blend = 0; blend < blendModeCount; blend += 3)
        for (int alpha = 0; alpha < alphaModeCount; ++alpha) {
            Merge merge(512, 512);
            connect(base, merge);
            connect(first, merge);
            connect(second, merge);
            const MergeModes m = modesOf(blend, alpha, alpha & 1);
            merge.blendModeParam().setValue(blend);
            merge.alphaModeParam().setValue(alpha);
            merge.clampParam().setValue(alpha & 1);
            merge.greaterColorParam().setColor(0x4D8203C8); // modesOf's colours, packed
            merge.otherColorParam().setColor(0xFF80FA09);
            merge.offsetParam().set({40, -25});
            merge.execute();
            const PixelImage expected =
                oracle::plainMerge({&base.getImage(), &first.getImage(), &second.getImage()}, m, {40, -25});
            EXPECT_EQ(difference(expected, merge.getImage()), "") << "blend " << blend << ", alpha " << alpha;
        }
}

} // namespace
} // namespace zf
