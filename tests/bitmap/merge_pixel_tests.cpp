// Merge on single pixels: each blend function and each alpha routine against bytes worked out
// by hand from their formulas.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap/merge.h"
#include "math/scalar.h"
#include "oracle/merge.h"

namespace zf {
namespace {

struct PixelMerge {
    int blend = 0;
    int alpha = 0;
    int clamp = 0;
    Rgba8 greater{};
    Rgba8 other{};
};

std::uint32_t packed(Rgba8 c) { return c.r | (c.g << 8) | (c.b << 16) | (std::uint32_t(c.a) << 24); }

// base and overlay as 1 x 1 inputs of a Merge with the given modes.
Rgba8 mergeOnePixel(Rgba8 base, Rgba8 overlay, const PixelMerge& p)
{
    PixelImage a(1, 1), b(1, 1);
    a.at(0, 0) = base;
    b.at(0, 0) = overlay;
    oracle::MergeInput baseInput(a), overlayInput(b);
    Merge merge(512, 512);
    connect(baseInput, merge);
    connect(overlayInput, merge);
    merge.blendModeParam().setValue(p.blend);
    merge.alphaModeParam().setValue(p.alpha);
    merge.clampParam().setValue(p.clamp);
    merge.greaterColorParam().setColor(packed(p.greater));
    merge.otherColorParam().setColor(packed(p.other));
    merge.execute();
    EXPECT_EQ(merge.getImage().size(), (Vector2i{1, 1}));
    return merge.getImage().at(0, 0);
}

struct ChannelCase {
    int x, y, value; // base value, overlay value, unclamped blend result
};

struct BlendCase {
    int mode;
    ChannelCase red, green, blue;
};

const BlendCase blendCases[] = {
    {1, {200, 100, 78}, {255, 255, 254}, {0, 255, 0}},
    {2, {200, 100, 222}, {0, 0, 1}, {255, 17, 255}},
    {3, {100, 200, 156}, {128, 100, 102}, {127, 255, 253}},
    {4, {200, 255, 255}, {200, 100, 330}, {255, 254, 65280}},
    {4, {100, 0, 100}, {0, 254, 0}, {1, 253, 128}},
    {5, {200, 100, 300}, {0, 0, 0}, {255, 255, 510}},
    {6, {100, 200, -100}, {200, 100, 100}, {0, 255, -255}},
    {7, {0xCC, 0xAA, 0x88}, {255, 0, 0}, {15, 255, 15}},
    {8, {0xCC, 0xAA, 0xEE}, {0, 0, 0}, {16, 1, 17}},
    {9, {0xCC, 0xAA, 0x66}, {255, 255, 0}, {0, 129, 129}},
    {10, {200, 0, 200}, {200, 7, 4}, {5, 200, 5}},
    {11, {200, 100, 100}, {3, 250, 3}, {9, 9, 9}},
    {12, {200, 100, 200}, {3, 250, 250}, {0, 0, 0}},
    {13, {100, 200, 100}, {200, 100, 100}, {0, 255, 255}},
};

// OverlayAlpha stores the blend of each colour channel as it is, clamped or wrapped.
TEST(MergeBlend, EachFunctionStoresItsValueClampedOrWrapped)
{
    for (const BlendCase& t : blendCases) {
        const Rgba8 base{std::uint8_t(t.red.x), std::uint8_t(t.green.x), std::uint8_t(t.blue.x), 10};
        const Rgba8 overlay{std::uint8_t(t.red.y), std::uint8_t(t.green.y), std::uint8_t(t.blue.y), 77};
        for (int clamp : {0, 1}) {
            const auto stored = [&](int v) { return std::uint8_t(clamp ? clampToByte(v) : v); };
            const Rgba8 expected{stored(t.red.value), stored(t.green.value), stored(t.blue.value), 77};
            EXPECT_EQ(mergeOnePixel(base, overlay, {t.mode, 5, clamp}), expected)
                << "blend mode " << t.mode << ", clamp " << clamp;
        }
    }
}

// The reference must agree with the hand-worked values before it can judge the fast version.
TEST(MergeBlend, ReferenceGivesTheSameValues)
{
    for (const BlendCase& t : blendCases)
        for (const ChannelCase& c : {t.red, t.green, t.blue})
            EXPECT_EQ(oracle::plainMergeBlend(t.mode, c.x, c.y, 0, 0, 0, {}), c.value)
                << "blend mode " << t.mode << " of " << c.x << ", " << c.y;
}

TEST(MergeBlend, ThresholdPicksPerChannelAndAlsoForAlpha)
{
    const PixelMerge threshold{14, 2, 0, {10, 20, 30, 40}, {50, 60, 70, 80}};
    // red 200 > 100, green 5 = 5, blue 9 < 10, alpha 90 > 30.
    EXPECT_EQ(mergeOnePixel({200, 5, 9, 90}, {100, 5, 10, 30}, threshold), (Rgba8{10, 60, 70, 40}));
    PixelMerge painted = threshold;
    painted.alpha = 5;
    EXPECT_EQ(mergeOnePixel({200, 5, 9, 90}, {100, 5, 10, 30}, painted), (Rgba8{10, 60, 70, 30}));
}

// A = (200, 100, 50, 160) and B = (100, 200, 30, 96): B over A has alpha
// 255 - ((159 * 95) >> 8) = 196, the product of alphas is (160 * 96) >> 8 = 60.
struct AlphaCase {
    int blend, alpha, clamp;
    Rgba8 expected;
};

const AlphaCase alphaCases[] = {
    // Multiply: 78, 78, 5 per colour channel, 60 for alpha.
    {1, 0, 0, {153, 91, 32, 196}}, // e.g. red (78 * 96) >> 8 + (159 * 200) >> 8 = 29 + 124
    {1, 1, 0, {200, 100, 50, 60}},
    {1, 2, 0, {78, 78, 5, 60}},
    {1, 3, 0, {78, 78, 5, 60}},
    {1, 4, 0, {153, 91, 32, 160}},
    {1, 5, 0, {78, 78, 5, 96}},
    {1, 6, 0, {200, 100, 50, 62}}, // (100 * 160) / 255
    // Add: 300, 300, 80 and 256 for alpha, wrapped or clamped.
    {5, 0, 0, {236, 174, 61, 196}},
    {5, 1, 0, {200, 100, 50, 0}},
    {5, 1, 1, {200, 100, 50, 255}},
    {5, 2, 0, {44, 44, 80, 0}},
    {5, 2, 1, {255, 255, 80, 255}},
    {5, 3, 0, {44, 44, 80, 60}},
    {5, 3, 1, {255, 255, 80, 60}},
    {5, 4, 1, {236, 174, 61, 160}},
    {5, 5, 0, {44, 44, 80, 96}},
    {5, 6, 1, {200, 100, 50, 62}},
};

TEST(MergeAlpha, EachRoutineCombinesColourAndAlpha)
{
    for (const AlphaCase& t : alphaCases)
        EXPECT_EQ(mergeOnePixel({200, 100, 50, 160}, {100, 200, 30, 96}, {t.blend, t.alpha, t.clamp}), t.expected)
            << "blend " << t.blend << ", alpha mode " << t.alpha << ", clamp " << t.clamp;
}

// Coverage mixes by k = cB * 255 / cA with the coverage values each routine sets. Where
// cB > cA, k passes 255 and the unsigned arithmetic wraps: the low bits are stored, or the
// clamp turns the huge values into 255 (and the negative ones of Over into 0).
const AlphaCase coverageCases[] = {
    {0, 0, 0, {180, 117, 45, 196}}, // k = 96 * 255 / 196 = 124
    {0, 1, 0, {200, 100, 50, 128}}, // alpha mixed with BlendAll's coverage: k = 124
    {0, 2, 0, {124, 174, 34, 128}}, // colours then see cA = 128: k = 191
    {0, 3, 0, {41, 5, 19, 60}},     // cA = 60: k = 408
    {0, 3, 1, {255, 255, 255, 60}},
    {0, 4, 0, {176, 122, 45, 160}}, // cA = 160: k = 153
    {0, 5, 0, {100, 200, 30, 96}},  // cA = cB: k = 255 gives the overlay's colour
    {0, 6, 0, {200, 100, 50, 62}},
};

TEST(MergeAlpha, CoverageBlendSeesEachRoutinesCoverage)
{
    for (const AlphaCase& t : coverageCases)
        EXPECT_EQ(mergeOnePixel({200, 100, 50, 160}, {100, 200, 30, 96}, {t.blend, t.alpha, t.clamp}), t.expected)
            << "alpha mode " << t.alpha << ", clamp " << t.clamp;
}

// Cases where k passes 255 through the routines' own results: BlendAll's new alpha (248)
// below B's alpha (250), OverBaseAlpha's base alpha (40) below it, whose wrapped product
// turns negative and clamps to 0.
TEST(MergeAlpha, CoverageWrapsWhereTheOverlayOutweighsTheCoverage)
{
    const Rgba8 a{200, 100, 50, 40}, b{100, 200, 30, 250};
    EXPECT_EQ(mergeOnePixel(a, b, {0, 2, 0}), (Rgba8{99, 201, 30, 248}));
    EXPECT_EQ(mergeOnePixel(a, b, {0, 2, 1}), (Rgba8{255, 255, 255, 248}));
    EXPECT_EQ(mergeOnePixel(a, b, {0, 4, 0}), (Rgba8{93, 191, 176, 40}));
    EXPECT_EQ(mergeOnePixel(a, b, {0, 4, 1}), (Rgba8{0, 0, 0, 40}));
    EXPECT_EQ(mergeOnePixel(a, b, {0, 3, 0}), (Rgba8{71, 229, 178, 39}));
}

TEST(MergeAlpha, CoverageOfZeroKeepsTheBase)
{
    // MultiplyAlpha with a transparent base: cA = 0, so k = 0 and the colour is the base's.
    EXPECT_EQ(mergeOnePixel({200, 100, 50, 0}, {1, 2, 3, 255}, {0, 3, 0}), (Rgba8{200, 100, 50, 0}));
}

} // namespace
} // namespace zf
