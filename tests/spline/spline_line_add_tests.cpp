#include <gtest/gtest.h>

#include "graph/float_operator.h"
#include "spline/spline_add.h"
#include "spline/spline_line.h"
#include "spline/spline_smooth.h"
#include "spline_test_support.h"

namespace zf {
namespace {

void setLine(SplineLine& line, Vector3 origin, Vector3 direction)
{
    line.originParam().set(origin);
    line.directionParam().set(direction);
}

void expectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(SplineLine, IsOriginPlusDirectionTimesT)
{
    SplineLine line;
    setLine(line, {1, 2, 3}, {0, 0, 2});
    expectVector(line.evaluate(1.0f), {1, 2, 5});
    expectVector(line.evaluate(0.0f), {1, 2, 3});
    expectVector(line.evaluate(-0.5f), {1, 2, 2});
}

TEST(SplineLine, RoundsOnceNotAfterTheProduct)
{
    // direction x t rounded to float first would give 2.56113529 here.
    SplineLine line;
    const float d = 1158495.0f / 4194304.0f;
    const float t = 16113744.0f / 4194304.0f;
    setLine(line, {1.5f, 0, 0}, {d, 0, 0});
    EXPECT_EQ(line.evaluate(t).x, 2.5611355304718018f);
}

TEST(SplineLine, FollowsItsParametersWithoutAnExecute)
{
    SplineLine line;
    setLine(line, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(line.evaluate(2.0f).x, 2.0f);
    line.directionParam().set({3, 0, 0});
    EXPECT_EQ(line.evaluate(2.0f).x, 6.0f);
}

TEST(SplineAdd, TwoIdenticalLinesDoubleOriginAndDirection)
{
    SplineLine line;
    setLine(line, {1, 2, 3}, {0.5f, 0, 2});
    SplineAdd add;
    connect(line, add);
    connect(line, add);
    expectVector(add.evaluate(0.0f), {2, 4, 6});
    expectVector(add.evaluate(1.0f), {3, 4, 10});
}

TEST(SplineAdd, SumsInDoubleAndRoundsOnce)
{
    // In float, 1e8 + 1 is 1e8 again and the 1 would be lost.
    SplineLine big, one, minusBig;
    setLine(big, {1e8f, 0, 0}, {});
    setLine(one, {1, 0, 0}, {});
    setLine(minusBig, {-1e8f, 0, 0}, {});
    SplineAdd add;
    for (SplineLine* l : {&big, &one, &minusBig})
        connect(*l, add);
    EXPECT_EQ(add.evaluate(0.0f).x, 1.0f);
}

TEST(SplineAdd, WithoutSplineInputsAnswersZero)
{
    SplineAdd none;
    expectVector(none.evaluate(3.0f), {0, 0, 0});

    // An operator of another family reads as the zero curve and does not spoil the sum.
    SplineLine line;
    setLine(line, {1, 1, 1}, {});
    FloatOperator number;
    number.setValue(5.0f);
    SplineAdd mixed;
    connect(number, mixed);
    connect(line, mixed);
    expectVector(mixed.evaluate(0.0f), {1, 1, 1});
}

TEST(SplineAdd, BringsItsInputsUpToDate)
{
    // A smoothing input answers zero until it has run execute; the sum runs it.
    SplineLine line;
    setLine(line, {0, 0, 0}, {1, 0, 0});
    SplineSmooth smooth;
    connect(line, smooth);
    smooth.smoothSamplesParam().setValue(1);
    SplineAdd add;
    connect(smooth, add);
    EXPECT_EQ(add.evaluate(4.0f).x, 4.0f);
    EXPECT_FALSE(add.isDirty());
}

} // namespace
} // namespace zf
