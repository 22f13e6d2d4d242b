/*
 * Fixes the exact results of the scalar helpers at the inputs where rounding, saturation or NaN
 * handling matters. Float-to-int conversions must give a defined int for out-of-range and NaN
 * input, while the float clamp lets NaN through.
 */
#include "math/scalar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

using namespace zf;

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Scalar, PiIsTheFourDecimalValueNotTheNearestFloat)
{
    EXPECT_EQ(pi, 3.1416f);
    EXPECT_NE(pi, std::numbers::pi_v<float>);
    // Halving a float is exact here, so this is also precisely half of pi.
    EXPECT_EQ(halfPi, 1.5708f);
}

TEST(Scalar, RoundToIntAddsHalfInDoubleAndTruncatesTowardZero)
{
    struct Case {
        float x;
        int expected;
    };
    const Case cases[] = {
        {2.5f, 3},
        {-2.5f, -2},
        {-1.4f, 0},
        {-1.5f, -1},
        {-0.6f, 0},
        {1.49f, 1},
        // In float, 0.49999997 + 0.5 rounds up to 1; in double it stays below 1.
        {0.49999997f, 0},
        {3e9f, INT_MAX},
        {-3e9f, INT_MIN},
        {nan, 0},
    };
    // Adding half and then truncating is not symmetric: 2.5 becomes 3.0 and gives 3, but -2.5
    // becomes -2.0 and gives -2.
    for (const Case& c : cases)
        EXPECT_EQ(roundToInt(c.x), c.expected) << "x = " << c.x;
}

TEST(Scalar, TruncToIntSaturatesAtTheIntRange)
{
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {
        {-3.7, -3},
        {3.7, 3},
        {2147483646.9, 2147483646},
        {2147483647.0, INT_MAX},
        {1e300, INT_MAX},
        {-2147483647.9, -2147483647},
        {-2147483648.0, INT_MIN},
        {-1e300, INT_MIN},
        {std::nan(""), 0},
    };
    // Fractions next to the limits are dropped before saturation matters: -2147483647.9 gives
    // -2147483647, one above INT_MIN.
    for (const Case& c : cases)
        EXPECT_EQ(truncToInt(c.x), c.expected) << "x = " << c.x;
}

TEST(Scalar, ClampsKeepInsideValuesAndReplaceOutsideOnes)
{
    EXPECT_EQ(clampFloat(-0.5f, 0, 1), 0);
    EXPECT_EQ(clampFloat(1.5f, 0, 1), 1);
    EXPECT_EQ(clampFloat(0.25f, 0, 1), 0.25f);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(clampFloat(nan, 0, 1))) << "NaN fails both comparisons";

    EXPECT_EQ(clampInt(-7, -3, 3), -3);
    EXPECT_EQ(clampInt(7, -3, 3), 3);
    EXPECT_EQ(clampInt(3, -3, 3), 3);

    EXPECT_EQ(clampToByte(-1), 0);
    EXPECT_EQ(clampToByte(0), 0);
    EXPECT_EQ(clampToByte(255), 255);
    EXPECT_EQ(clampToByte(256), 255);
    EXPECT_EQ(clampToByte(128), 128);
}

} // namespace
