#include <gtest/gtest.h>

#include <vector>

#include "bspline_reference.h"
#include "spline/bspline_basis.h"
#include "spline_test_support.h"

namespace zf {
namespace {

std::vector<float> uniformKnots(int count, float offset)
{
    std::vector<float> knots(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        knots[std::size_t(i)] = float(double(i) + offset);
    return knots;
}

// The table computes every N(j, k) once instead of once per recursion path; the values must
// be the very same floats, inside and outside the complete range, on the knots themselves,
// and where collapsed knots make 0/0 (a huge offset rounds neighbouring knots together).
TEST(BSplineBasis, TableGivesTheRecursionsFloatsBitForBit)
{
    struct Case {
        int count;
        int degree;
        float offset;
    };
    const Case cases[] = {{1, 0, 0.0f}, {5, 0, 0.25f}, {6, 1, -1.5f}, {8, 3, 0.0f},
                          {7, 3, 2.75f}, {3, 5, -0.125f}, {12, 6, 100.3f}, {4, 2, 3.0e7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " degree " << c.degree << " offset " << c.offset);
        const std::vector<float> knots = uniformKnots(c.count + 2 * (c.degree + 1), c.offset);
        std::vector<float> weights;
        const float first = knots.front() - 2.0f;
        const float last = knots.back() + 2.0f;
        for (int step = 0; step <= 400; ++step) {
            const float t = float(first + (double(last) - first) * step / 400.0);
            bsplineBasisRow(knots, c.count, c.degree, t, weights);
            ASSERT_EQ(weights.size(), std::size_t(c.count));
            for (int i = 0; i < c.count; ++i)
                ASSERT_TRUE(test::sameBits(weights[std::size_t(i)], test::referenceBasis(knots, i, c.degree, t)))
                    << "N(" << i << ") at t = " << t;
        }
        for (float t : knots) {
            bsplineBasisRow(knots, c.count, c.degree, t, weights);
            for (int i = 0; i < c.count; ++i)
                ASSERT_TRUE(test::sameBits(weights[std::size_t(i)], test::referenceBasis(knots, i, c.degree, t)))
                    << "N(" << i << ") at knot " << t;
        }
    }
}

// The reference itself against the known uniform cubic: at a knot the three live weights
// are 1/6, 4/6, 1/6; across the complete range they sum to 1, and outside it they fall off.
TEST(BSplineBasis, ReferenceIsTheUniformBSpline)
{
    const std::vector<float> knots = uniformKnots(6 + 8, 0.0f);
    EXPECT_NEAR(test::referenceBasis(knots, 0, 3, 3.0f), 1.0 / 6.0, 1e-6);
    EXPECT_NEAR(test::referenceBasis(knots, 1, 3, 3.0f), 4.0 / 6.0, 1e-6);
    EXPECT_NEAR(test::referenceBasis(knots, 2, 3, 3.0f), 1.0 / 6.0, 1e-6);
    EXPECT_EQ(test::referenceBasis(knots, 3, 3, 3.0f), 0.0f);

    auto total = [&](float t) {
        double sum = 0;
        for (int i = 0; i < 6; ++i)
            sum += test::referenceBasis(knots, i, 3, t);
        return sum;
    };
    for (float t : {3.0f, 3.3f, 4.5f, 5.999f})
        EXPECT_NEAR(total(t), 1.0, 1e-6) << t;
    // The rising end: only N(0) lives on [0, 1) (t^3 / 6); on [1, 2) N(0) and N(1) sum to 1/2.
    EXPECT_NEAR(total(0.5f), 0.125 / 6.0, 1e-7);
    EXPECT_NEAR(total(1.5f), 0.5, 1e-6);
    EXPECT_EQ(total(-0.5f), 0.0);
    EXPECT_EQ(total(10.0f), 0.0);
}

} // namespace
} // namespace zf
