// The pieces the fast shape generators are built from: the table-driven compositing, the
// step search and the ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bitmap/composite.h"
#include "bitmap/shape_composite.h"
#include "bitmap/shape_ramp.h"
#include "bitmap/shape_thresholds.h"

namespace zf {
namespace {

// The channel values where the roundings of the rule turn.
constexpr std::uint8_t channelSamples[] = {0, 1, 2, 127, 128, 129, 200, 254, 255};

TEST(ShapeComposite, FastFormMatchesTheRuleForEveryAlphaPair)
{
    // The alphas are tried in full, 65536 pairs, but the channels only at the samples: 81 pairs
    // each, about 5.3 million comparisons.
    for (int ca = 0; ca < 256; ++ca)
        for (int sa = 0; sa < 256; ++sa)
            for (std::uint8_t cc : channelSamples)
                for (std::uint8_t sc : channelSamples) {
                    // The two samples swap places between red and green, so each comparison covers
                    // both orders. Blue stays at the extreme of 255 over 0.
                    const Rgba8 c{cc, sc, 255, static_cast<std::uint8_t>(ca)};
                    const Rgba8 s{sc, cc, 0, static_cast<std::uint8_t>(sa)};
                    ASSERT_EQ(compositeOverFast(c, s), compositeOver(c, s)) << "alphas " << ca << " over " << sa;
                }
}

TEST(ShapeComposite, ConstantColourTablesMatchTheRuleForEveryAlphaPair)
{
    for (int ca = 0; ca < 256; ++ca)
        for (std::uint8_t cc : channelSamples) {
            const Rgba8 c{cc, static_cast<std::uint8_t>(255 - cc), 7, static_cast<std::uint8_t>(ca)};
            // The tables depend only on the upper colour, so one object is built for it and then
            // has to serve every lower pixel.
            const ConstantOver over(c);
            for (int sa = 0; sa < 256; ++sa)
                for (std::uint8_t sc : channelSamples) {
                    const Rgba8 s{sc, 3, static_cast<std::uint8_t>(255 - sc), static_cast<std::uint8_t>(sa)};
                    ASSERT_EQ(over(s), compositeOver(c, s)) << "alphas " << ca << " over " << sa;
                }
        }
}

// C++ division cuts toward zero, which would join the steps on both sides of it: -1 / 3 is 0,
// while the floor is -((1 + 2) / 3) = -1. The divisor must be positive.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Both ends of the range belong to it, and none of the functions used here ever falls within its
// range.
struct StepCase {
    const char* name;
    std::function<std::int64_t(std::int64_t)> f;
    std::int64_t lo, hi;
};

// Every argument of the range, walked up, down and in jumps, gives f itself.
TEST(StepThresholds, CursorGivesTheFunctionEverywhere)
{
    const StepCase cases[] = {
        {"thirds across zero", [](std::int64_t x) { return floorDiv(x, 3); }, -20, 40},
        {"several steps at one point", [](std::int64_t x) { return 5 * floorDiv(x, 7); }, -3, 60},
        {"constant", [](std::int64_t) { return 9; }, 0, 30},
        {"one step at the top", [](std::int64_t x) { return x == 30 ? 1 : 0; }, 0, 30},
        {"growing gaps (root)", [](std::int64_t x) { return static_cast<std::int64_t>(std::sqrt(double(x)) * 10); }, 0, 100000},
        {"shrinking gaps (square)", [](std::int64_t x) { return x * x / 50; }, 0, 400},
    };
    for (const StepCase& c : cases) {
        StepThresholds steps;
        // The limit of 1 << 20 is far above the largest rise among the cases, 400 * 400 / 50 =
        // 3200, so a refusal here is an error.
        ASSERT_TRUE(steps.build(c.f, c.lo, c.hi, 1 << 20)) << c.name;
        // One cursor is kept for the whole walk, so a position left wrong by one call would spoil
        // the values after it.
        StepCursor up(steps, c.lo);
        for (std::int64_t x = c.lo; x <= c.hi; ++x)
            ASSERT_EQ(up.valueAt(x), c.f(x)) << c.name << " walking up at " << x;
        StepCursor down(steps, c.hi);
        for (std::int64_t x = c.hi; x >= c.lo; --x)
            ASSERT_EQ(down.valueAt(x), c.f(x)) << c.name << " walking down at " << x;
        // The cursor starts in the middle but is first asked for lo, so even the first call is a
        // jump. Adding 7919 modulo the number of arguments keeps x in range: from 0 in 0 to 30 it
        // goes to 14, 28, 11.
        StepCursor jumping(steps, (c.lo + c.hi) / 2);
        for (std::int64_t x = c.lo, i = 0; i < 200; ++i, x = c.lo + (x - c.lo + 7919) % (c.hi - c.lo + 1))
            ASSERT_EQ(jumping.valueAt(x), c.f(x)) << c.name << " jumping to " << x;
    }
}

TEST(StepThresholds, GivesUpWhenTheFunctionRisesTooFar)
{
    StepThresholds steps;
    // The function rises by 1000 in all, so a limit of 999 is just too small and 1000 just enough.
    // The object is built again after the refusal and must hold only the 1000 steps of the second
    // build, with no entry for the value at the start.
    EXPECT_FALSE(steps.build([](std::int64_t x) { return x; }, 0, 1000, 999));
    EXPECT_TRUE(steps.build([](std::int64_t x) { return x; }, 0, 1000, 1000));
    EXPECT_EQ(steps.starts().size(), 1000u);
}

TEST(ShapeRamp, TableEntryOf256GivesTheStartColourAWeightOfMinusOne)
{
    // Exponent byte 0 makes every table entry 256: ((255 - 256) * A + 256 * B) >> 8.
    const CurveTables curve = buildCurveTables(Rgba8{0, 0, 0, 0});
    // Green is (-0 + 256 * 7) >> 8 = 7 and blue (-255 + 256 * 255) >> 8 = 254. Red and alpha go
    // below zero and wrap as bytes instead of being clamped to 0.
    const RampColours ramp = buildRamp(curve, Rgba8{5, 0, 255, 1}, Rgba8{0, 7, 255, 0});
    for (int k : {0, 100, 255})
        EXPECT_EQ(ramp[k], (Rgba8{255, 7, 254, 255})) << "k " << k << ": -5 >> 8 is -1, kept as 255";
}

TEST(ShapeRamp, IdentityCurveRunsFromStartToEnd)
{
    // Blue and alpha are equal at both ends and still lose one: the weights add up to 255, so 10
    // becomes 255 * 10 >> 8 = 9 at every index.
    const RampColours ramp = buildRamp(buildCurveTables(Rgba8{128, 128, 128, 128}), Rgba8{200, 0, 10, 255},
                                       Rgba8{0, 200, 10, 255});
    EXPECT_EQ(ramp[0], (Rgba8{199, 0, 9, 254}));     // 255 * A >> 8
    EXPECT_EQ(ramp[128], (Rgba8{99, 100, 9, 254}));  // (127 * 200) >> 8, (128 * 200) >> 8
    EXPECT_EQ(ramp[255], (Rgba8{0, 199, 9, 254}));
}

TEST(ShapeRamp, MirroredIndexRunsUpAndDownInBothDirections)
{
    // The pattern repeats every 512: 700 - 512 = 188. Each turning point occurs twice, 255 at 255
    // and 256, and 0 at -1 and 0, so the negative side mirrors without a gap.
    const int cases[][2] = {{0, 0}, {255, 255}, {256, 255}, {511, 0}, {512, 0}, {700, 188}, {-1, 0}, {-256, 255}, {-257, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(mirroredIndex(c[0]), c[1]) << c[0];
}

} // namespace
} // namespace zf
