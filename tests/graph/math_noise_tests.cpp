// Noise: a hash level per integer step of its input.

#include <limits>

#include <gtest/gtest.h>

#include "graph/noise_operator.h"

namespace zf {
namespace {

struct NoiseRig {
    FloatOperator input;
    Noise noise;

    NoiseRig(float low, float high, int seed)
    {
        static_cast<Vector2FloatOperator*>(noise.parameter(0))->set({low, high});
        static_cast<IntOperator*>(noise.parameter(1))->setValue(seed);
        connect(input, noise);
    }
    float at(float x)
    {
        input.setValue(x);
        return noise.getValue();
    }
};

TEST(Noise, IsConstantWithinAnIntegerStepAndJumpsBetweenSteps)
{
    NoiseRig rig(0, 10, 0);
    const float level = rig.at(3.2f);
    EXPECT_FLOAT_EQ(level, -2.5718520f); // 10 x the lattice noise of (0, 3)
    EXPECT_EQ(rig.at(3.9f), level);
    EXPECT_FLOAT_EQ(rig.at(4.0f), 5.8576069f);
}

TEST(Noise, ScalesTheLatticeNoiseIntoItsRange)
{
    struct Case {
        float low, high;
        int seed;
        float input;
        float expected;
    };
    const float c00 = -0.2817910f;   // lattice noise at seed 0, x 0
    const float c0137 = -0.0065772f; // at seed 0, x 137: the same hash input as seed 1, x 0
    const Case cases[] = {
        {0, 1, 0, 0.0f, c00},
        {0, 1, 0, -0.5f, c00}, // truncated toward zero, not floored
        {0, 1, 0, std::numeric_limits<float>::quiet_NaN(), c00},
        {0, 1, 0, 137.0f, c0137},
        {0, 1, 1, 0.0f, c0137},
        {2, 4, 0, 0.0f, 2 + 2 * c00},
        {1, -1, 0, 0.0f, 1 - 2 * c00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.low << ", " << c.high << " seed " << c.seed
                                        << " input " << c.input);
        NoiseRig rig(c.low, c.high, c.seed);
        EXPECT_NEAR(rig.at(c.input), c.expected, 1e-6);
    }
}

TEST(Noise, WithoutExactlyOneInputKeepsItsPreviousValue)
{
    NoiseRig rig(0, 10, 0);
    const float level = rig.at(3.0f);
    FloatOperator second;
    connect(second, rig.noise);
    EXPECT_EQ(rig.at(4.0f), level);
}

} // namespace
} // namespace zf
