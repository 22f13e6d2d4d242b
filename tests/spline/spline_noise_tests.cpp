/*
 * Checks the noise spline in stages: control points stepped along a normalised direction with
 * hashed offsets added, uniform knots, and the curve evaluated from both. Tests that look at
 * points or knots directly run execute first, while others go straight to evaluate, which has to
 * rebuild stale data itself. Evaluation is compared bit for bit with a plain reference, and counts
 * and orders out of range must end in capped or empty data.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "bspline_reference.h"
#include "math/noise.h"
#include "spline/spline_noise.h"
#include "spline_test_support.h"

namespace zf {
namespace {

// The defaults give a cubic curve (order 4) without noise, its 8 control points at x = j, so a
// test sets only what it depends on.
struct NoiseSettings {
    int order = 4;
    float knotOffset = 0;
    Vector3 direction = {1, 0, 0};
    float stepLength = 1;
    Vector3 amplitude = {0, 0, 0};
    int seed = 0;
    int pointCount = 8;
};

// Writes all seven parameters, so a spline that is reused within a test keeps nothing from an
// earlier call.
void apply(SplineNoise& noise, const NoiseSettings& s)
{
    noise.orderParam().setValue(s.order);
    noise.knotOffsetParam().setValue(s.knotOffset);
    noise.directionParam().set(s.direction);
    noise.stepLengthParam().setValue(s.stepLength);
    noise.amplitudeParam().set(s.amplitude);
    noise.seedParam().setValue(s.seed);
    noise.pointCountParam().setValue(s.pointCount);
}

// The factor drawn from one hash value: 2|r| - 1, rounded to float.
float hashFactor(int seed) { return float(2.0 * std::fabs(double(latticeNoise1(seed, 0))) - 1.0); }

TEST(SplineNoise, WithoutAmplitudePointsLieOnTheNormalisedDirection)
{
    SplineNoise noise;
    NoiseSettings s;
    // Length 2 on purpose: without normalising, the points would lie 1 apart in z instead of 0.5.
    s.direction = {0, 0, 2};
    s.stepLength = 0.5f;
    s.pointCount = 5;
    apply(noise, s);
    noise.execute();
    ASSERT_EQ(noise.controlPoints().size(), 5u);
    for (int j = 0; j < 5; ++j) {
        const Vector3 p = noise.controlPoints()[std::size_t(j)];
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.5f * float(j)) << j;
    }

    // The direction normalises to about (0.6, 0, -0.8). Axis x step x j is one expression:
    // rounding axis x step to float first would give 0.900000036 and 1.25999999 for x.
    s.direction = {3, 0, -4};
    s.stepLength = 0.3f;
    s.pointCount = 8;
    apply(noise, s);
    noise.execute();
    // Point 5 is 0.6 x 0.3 x 5 = 0.9 in x and -0.8 x 0.3 x 5 = -1.2 in z, pinned to the last bit.
    EXPECT_EQ(noise.controlPoints()[5].x, 0.9000000953674316f);
    EXPECT_EQ(noise.controlPoints()[5].z, -1.2000000476837158f);
    EXPECT_EQ(noise.controlPoints()[7].x, 1.2600001096725464f);
}

TEST(SplineNoise, OffsetsComeFromThreeHashesPerPointStepping20000)
{
    SplineNoise noise;
    NoiseSettings s;
    // A zero step puts the undisturbed points at the origin, so each control point is its noise
    // offset alone.
    s.stepLength = 0;
    s.amplitude = {1, 2, 1};
    s.seed = 7;
    s.pointCount = 4;
    apply(noise, s);
    noise.execute();
    const std::vector<Vector3>& points = noise.controlPoints();

    // The hash input is seed + 20000 x j + 10000 x axis: 7, 10007 and 20007 for point 0, then
    // 20007, 30007 and 40007 for point 1.
    EXPECT_EQ(points[0].x, hashFactor(7));
    EXPECT_EQ(points[0].y, 2 * hashFactor(10007));
    EXPECT_EQ(points[0].z, hashFactor(20007));
    EXPECT_EQ(points[1].y, 2 * hashFactor(30007));
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        // Point j + 1 draws its x from the hash input of point j's z.
        EXPECT_EQ(points[j + 1].x, points[j].z) << j;
        // The factor 2|r| - 1 is expected above -1 and at most 1, so an amplitude of 2 bounds y to
        // (-2, 2].
        EXPECT_GT(points[j].y, -2.0f);
        EXPECT_LE(points[j].y, 2.0f);
    }
}

TEST(SplineNoise, SeedsWrapAroundTheIntRange)
{
    SplineNoise noise;
    NoiseSettings s;
    s.stepLength = 0;
    s.amplitude = {1, 1, 1};
    // INT_MAX + 10000 wraps to INT_MIN + 9999, and point 1's z input, INT_MAX + 40000, to INT_MIN
    // + 39999. Signed overflow is undefined in C++, so the sum must not be formed in plain int.
    s.seed = INT_MAX;
    s.pointCount = 2;
    apply(noise, s);
    noise.execute();
    EXPECT_EQ(noise.controlPoints()[0].y, hashFactor(INT_MIN + 9999));
    EXPECT_EQ(noise.controlPoints()[1].z, hashFactor(INT_MIN + 39999));
}

TEST(SplineNoise, KnotsAreUniformFromTheOffset)
{
    SplineNoise noise;
    NoiseSettings s;
    s.order = 3;
    s.knotOffset = -1.25f;
    s.pointCount = 5;
    apply(noise, s);
    noise.execute();
    // 5 points of order 3 take 5 + 2 x 3 = 11 knots, from -1.25 to 8.75 in steps of 1; these are
    // exact in float, hence the equality.
    ASSERT_EQ(noise.knots().size(), 5u + 2 * 3);
    for (std::size_t i = 0; i < noise.knots().size(); ++i)
        EXPECT_EQ(noise.knots()[i], float(i) - 1.25f) << i;
}

// The evaluation through the basis table against the plain recursion over every control
// point, for several orders, offsets and parameters inside and outside the curve.
TEST(SplineNoise, EvaluatesLikeThePlainCoxDeBoorSum)
{
    struct Case {
        int order;
        float knotOffset;
        int pointCount;
        int seed;
    };
    // The last case has fewer points than its order, so at no parameter is the full set of 6 basis
    // functions backed by control points.
    const Case cases[] = {{1, 0, 6, 1}, {2, 0.5f, 7, 2}, {3, -2, 9, 3}, {4, 0, 12, 4}, {5, 1.75f, 10, 5},
                          {6, 0, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order);
        SplineNoise noise;
        NoiseSettings s;
        s.order = c.order;
        s.knotOffset = c.knotOffset;
        s.direction = {1, 2, 0.5f};
        s.stepLength = 0.75f;
        s.amplitude = {0.5f, 1.5f, 0.25f};
        s.seed = c.seed;
        s.pointCount = c.pointCount;
        apply(noise, s);
        noise.execute();
        // Starts one unit before the first knot and ends beyond offset + pointCount + order - 1,
        // where the last control point stops contributing, so the zero stretches on both sides are
        // compared too.
        const float first = c.knotOffset - 1;
        const float last = c.knotOffset + float(c.pointCount + c.order) + 1;
        for (int step = 0; step <= 300; ++step) {
            const float t = float(first + (double(last) - first) * step / 300.0);
            // The reference is given the spline's own points and knots, so only the evaluation is
            // under test here; their layout is checked above.
            const Vector3 expected = test::referenceNoisePoint(noise.controlPoints(), noise.knots(), c.order, t);
            ASSERT_TRUE(test::sameBits(noise.evaluate(t), expected)) << "t = " << t;
        }
    }
}

TEST(SplineNoise, ReproducesItsStraightLineInTheCompleteRange)
{
    // Control points at x = j: a uniform B-spline of order k follows x = t - offset - k / 2
    // from offset + k - 1 to offset + pointCount, and falls off to zero outside its knots.
    SplineNoise noise;
    // With order 4 and offset 0.5 the complete range runs from 3.5 to 10.5, and t = 4 gives x = 4
    // - 0.5 - 2 = 1.5.
    NoiseSettings s;
    s.knotOffset = 0.5f;
    s.pointCount = 10;
    apply(noise, s);
    for (float t : {3.5f, 4.0f, 6.25f, 10.49f}) {
        const Vector3 p = noise.evaluate(t);
        EXPECT_NEAR(p.x, t - 0.5f - 2.0f, 1e-5) << t;
        EXPECT_EQ(p.y, 0.0f);
    }
    // 0.25 lies before the first knot at 0.5, and 100 far behind the last one at 17.5.
    EXPECT_EQ(noise.evaluate(0.25f).x, 0.0f);
    EXPECT_EQ(noise.evaluate(100.0f).x, 0.0f);
}

TEST(SplineNoise, FollowsAParameterChange)
{
    SplineNoise noise;
    NoiseSettings s;
    apply(noise, s);
    const float before = noise.evaluate(5.0f).x;
    noise.stepLengthParam().setValue(2.0f);
    // Doubling the step doubles each control point, and a factor of two is exact in binary, so
    // equality holds. No execute is called in between: evaluate has to notice the change.
    EXPECT_EQ(noise.evaluate(5.0f).x, 2 * before);
}

TEST(SplineNoise, CountsAndOrdersOutsideTheirRange)
{
    // points and basisOrder are the sizes expected after clamping; curve tells whether any curve
    // is left to evaluate.
    struct Case {
        const char* what;
        int order;
        int pointCount;
        std::size_t points;
        int basisOrder;
        bool curve;
    };
    const Case cases[] = {
        {"no points", 4, 0, 0, 4, false},
        {"negative count", 4, -3, 0, 4, false},
        {"order 0 has no basis", 0, 8, 8, 0, false},
        {"negative order", -2, 8, 8, 0, false},
        {"huge order is capped", INT_MAX, 8, 8, maxSplineOrder, true},
        {"huge count is capped", 2, INT_MAX, std::size_t(maxSplineCount), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplineNoise noise;
        NoiseSettings s;
        s.order = c.order;
        s.pointCount = c.pointCount;
        s.amplitude = {1, 1, 1};
        apply(noise, s);
        // Comes before the size checks because this call builds the points and knots they look at.
        // The half step keeps t off the knots.
        const Vector3 p = noise.evaluate(c.basisOrder + 0.5f);
        EXPECT_EQ(noise.controlPoints().size(), c.points);
        EXPECT_EQ(noise.basisOrder(), c.basisOrder);
        // The formula also holds for the empty cases: no points at order 4 still leave 8 knots,
        // and 8 points at order 0 have 8.
        EXPECT_EQ(noise.knots().size(), c.points + 2 * std::size_t(c.basisOrder));
        if (c.curve) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        } else {
            EXPECT_TRUE(test::sameBits(p, Vector3{0, 0, 0}));
        }
    }
}

} // namespace
} // namespace zf
