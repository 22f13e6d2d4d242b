/*
 * Checks the smoothing spline as the mean of its input at evenly spaced parameters centred on t.
 * The recording input keeps each parameter it is asked for, so the tests can compare the sampling
 * positions as well as the averaged point. The sample count takes effect through execute, which
 * SmoothRig runs after setting the parameters. Counts that are not positive, and any number of
 * inputs other than one, must answer an exact zero.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "spline/spline_line.h"
#include "spline/spline_smooth.h"
#include "spline_test_support.h"

namespace zf {
namespace {

// The input is declared before the spline connected to it, so it is destroyed after it.
struct SmoothRig {
    test::RecordingSpline input;
    SplineSmooth smooth;

    SmoothRig(int samples, float spacing)
    {
        connect(input, smooth);
        smooth.smoothSamplesParam().setValue(samples);
        smooth.spacingParam().setValue(spacing);
        // Must follow the setters: an execute before them would not take over this count.
        smooth.execute();
    }
};

TEST(SplineSmooth, OneSampleGivesTheInputUnchanged)
{
    SmoothRig rig(1, 0.3f);
    for (float t : {-1.7f, 0.0f, 0.1f, 3.3f}) {
        SCOPED_TRACE(t);
        // The list is compared as a whole below, so parameters from the previous pass have to go.
        rig.input.asked.clear();
        // Equal as values: the sum starts from +0, so an input of -0 comes back as +0.
        const Vector3 p = rig.smooth.evaluate(t);
        const Vector3 expected = test::RecordingSpline::shape(t);
        EXPECT_EQ(p.x, expected.x);
        EXPECT_EQ(p.y, expected.y);
        EXPECT_EQ(p.z, expected.z);
        EXPECT_EQ(rig.input.asked, std::vector<float>{t});
    }
}

TEST(SplineSmooth, AveragesSamplesCentredOnT)
{
    // The first sample lies (4 - 1) / 2 x 0.5 = 0.75 before t. All values are binary fractions, so
    // the results are exact: y is 5.25 / 4 = 1.3125, above t x t = 1 because averaging flattens
    // the parabola.
    SmoothRig rig(4, 0.5f);
    const Vector3 p = rig.smooth.evaluate(1.0f);
    EXPECT_EQ(rig.input.asked, (std::vector<float>{0.25f, 0.75f, 1.25f, 1.75f}));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, (0.0625f + 0.5625f + 1.5625f + 3.0625f) / 4);
    EXPECT_EQ(p.z, -2.0f);
}

TEST(SplineSmooth, ThreeSamplesTenthApartAreTMinusTenthTAndTPlusTenth)
{
    SmoothRig rig(3, 0.1f);
    const float t = 2.0f;
    const Vector3 p = rig.smooth.evaluate(t);
    ASSERT_EQ(rig.input.asked.size(), 3u);
    // Each position is c0 + i x s from the first one, not a running sum of steps.
    const float c0 = float(2.0 - 0.1f);
    EXPECT_EQ(rig.input.asked[0], c0);
    EXPECT_EQ(rig.input.asked[1], float(double(c0) + 0.1f));
    // The offset is formed in double and the position rounded to float once; adding 0.1f twice in
    // float could end on a different last bit.
    EXPECT_EQ(rig.input.asked[2], float(double(c0) + 2 * double(0.1f)));
    EXPECT_NEAR(rig.input.asked[0], 1.9, 1e-6);
    EXPECT_NEAR(rig.input.asked[1], 2.0, 1e-6);
    EXPECT_NEAR(rig.input.asked[2], 2.1, 1e-6);
    EXPECT_NEAR(p.x, 2.0, 1e-6);
    EXPECT_NEAR(p.y, (1.9 * 1.9 + 4 + 2.1 * 2.1) / 3, 1e-5);
}

TEST(SplineSmooth, ZeroSpacingAveragesCopiesOfOneSample)
{
    SmoothRig rig(5, 0.0f);
    const Vector3 p = rig.smooth.evaluate(0.5f);
    // Coinciding positions are not merged: the input is still asked five times.
    EXPECT_EQ(rig.input.asked, std::vector<float>(5, 0.5f));
    EXPECT_FLOAT_EQ(p.y, 0.25f);
}

TEST(SplineSmooth, ReadsItsCountOnlyInExecute)
{
    // Until a consumer has pulled it, the stored count is 0 and the answer is zero.
    SplineLine line;
    line.originParam().set({1, 1, 1});
    SplineSmooth smooth;
    connect(line, smooth);
    smooth.smoothSamplesParam().setValue(2);
    EXPECT_TRUE(test::sameBits(smooth.evaluate(0.0f), Vector3{0, 0, 0}));
    smooth.execute();
    EXPECT_EQ(smooth.evaluate(0.0f).x, 1.0f);
}

TEST(SplineSmooth, NoPositiveCountAnswersZero)
{
    for (int samples : {0, -2}) {
        SCOPED_TRACE(samples);
        SmoothRig rig(samples, 0.1f);
        EXPECT_TRUE(test::sameBits(rig.smooth.evaluate(1.0f), Vector3{0, 0, 0}));
        // The input is not even read when there is nothing to average.
        EXPECT_TRUE(rig.input.asked.empty());
    }
}

TEST(SplineSmooth, CountDroppingToZeroAnswersZeroNotNaN)
{
    SmoothRig rig(3, 0.1f);
    rig.smooth.evaluate(1.0f);
    // No execute follows, so evaluate itself has to respect the new count; dividing a sum by it
    // would give infinity or NaN.
    rig.smooth.smoothSamplesParam().setValue(0);
    EXPECT_TRUE(test::sameBits(rig.smooth.evaluate(1.0f), Vector3{0, 0, 0}));
}

TEST(SplineSmooth, WithoutExactlyOneInputAnswersZero)
{
    SplineLine a, b;
    a.originParam().set({1, 1, 1});
    SplineSmooth none, two;
    connect(a, two);
    connect(b, two);
    for (SplineSmooth* s : {&none, &two}) {
        // A valid count and an execute leave the number of inputs as the only reason for zero.
        // Reading just the first input of two would give (1, 1, 1).
        s->smoothSamplesParam().setValue(1);
        s->execute();
        EXPECT_TRUE(test::sameBits(s->evaluate(0.0f), Vector3{0, 0, 0}));
    }
}

TEST(SplineSmooth, HugeCountIsCapped)
{
    // Uncapped, this would ask the input over two billion times and record each request. Zero
    // spacing keeps the samples at 0.5, so the mean is known whatever the cap.
    SmoothRig rig(INT_MAX, 0.0f);
    const Vector3 p = rig.smooth.evaluate(0.5f);
    EXPECT_EQ(rig.input.asked.size(), std::size_t(maxSplineCount));
    EXPECT_FLOAT_EQ(p.x, 0.5f);
}

} // namespace
} // namespace zf
