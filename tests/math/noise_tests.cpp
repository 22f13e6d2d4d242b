/*
 * Pins the lattice hash noise to exact floats, so a change in its integer arithmetic or rounding
 * shows up. Literal values fix the one- and two-dimensional forms first, then a sweep ties both to
 * a single index, x + 57 * y + 137 * seed. A last sweep checks the output range.
 */
#include "math/noise.h"

#include <gtest/gtest.h>

using namespace zf;

namespace {

TEST(LatticeNoise, OriginIsOneMinusTheHashConstantOverTwoToThe30)
{
    const float expected = float(1.0 - 1376312589.0 / 1073741824.0);
    // The hash contributes only its constant at index 0, and the double result is rounded to float
    // once.
    EXPECT_EQ(latticeNoise(0, 0, 0), expected);
    EXPECT_EQ(latticeNoise(0, 0, 0), -0x1.208dd0p-2f);
    EXPECT_NEAR(latticeNoise(0, 0, 0), -0.2817910, 1e-7);
}

// Expected values were worked out separately with unbounded integers reduced modulo 2^32.
TEST(LatticeNoise, OneDimensionalKnownValues)
{
    struct Case {
        int seed, x;
        float expected;
    };
    const Case cases[] = {
        {0, 1, -0x1.cf9cacp-3f},
        {0, -1, 0x1.ccdd5ap-1f},
        {1, 0, -0x1.af0a54p-8f},
        {3, 1000, -0x1.341ccep-1f},
        {-5, 123456, -0x1.e4090ap-1f},
        // x + 137 * seed overflows and wraps around.
        {15675063, 2147483647, 0x1.94e2bap-4f},
    };
    // In the last row 137 * 15675063 is 2147483631, which still fits; adding x gives 4294967278,
    // which wraps to index -18.
    for (const Case& c : cases)
        EXPECT_EQ(latticeNoise1(c.seed, c.x), c.expected) << "seed " << c.seed << ", x " << c.x;
}

TEST(LatticeNoise, TwoDimensionalKnownValues)
{
    struct Case {
        int seed, x, y;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 1, 0x1.a27f1ap-3f},
        {7, -3, 11, -0x1.59ec9ap-1f},
        {42, 100, 200, -0x1.9e474cp-8f},
        {-1, -1, -1, -0x1.fb0e66p-1f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(latticeNoise(c.seed, c.x, c.y), c.expected) << "seed " << c.seed << ", (" << c.x << ", " << c.y << ")";
}

TEST(LatticeNoise, TwoDimensionalFoldsRowsAndSeedIntoOneLatticeIndex)
{
    for (int seed = -2; seed <= 2; ++seed)
        for (int y = -3; y <= 3; ++y)
            for (int x = -60; x <= 60; x += 7) {
                // Because of the folding, one step in y equals 57 steps in x, so different points
                // can share a value.
                EXPECT_EQ(latticeNoise(seed, x, y), latticeNoise1(0, x + 57 * y + 137 * seed));
                EXPECT_EQ(latticeNoise1(seed, x), latticeNoise1(0, x + 137 * seed));
            }
}

// The exact value lies in (-1, 1]; rounding to float may reach -1 itself.
TEST(LatticeNoise, ValuesStayWithinPlusMinusOne)
{
    for (int x = -50000; x <= 50000; ++x) {
        const float v = latticeNoise1(11, x);
        ASSERT_GE(v, -1.0f) << "x = " << x;
        ASSERT_LE(v, 1.0f) << "x = " << x;
    }
}

} // namespace
