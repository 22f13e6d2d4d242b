/*
 * Checks that the transform spline reads its input at a remapped parameter and then scales,
 * rotates and translates the point. The x, y and z of translation and scale act on the point,
 * their w on the parameter. No test here calls execute, so evaluate has to pick up changed
 * parameters and dirty inputs by itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/scalar.h"
#include "spline/spline_line.h"
#include "spline/spline_transform.h"
#include "spline_test_support.h"

namespace zf {
namespace {

struct TransformRig {
    test::RecordingSpline input;
    SplineTransform transform;

    TransformRig(Vector4 translation, Vector3 rotation, Vector4 scale)
    {
        connect(input, transform);
        transform.translationParam().set(translation);
        transform.rotationParam().set(rotation);
        transform.scaleParam().set(scale);
    }
};

TEST(SplineTransform, ReadsItsInputAtScaleWTimesTPlusTranslationW)
{
    TransformRig rig({0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1, 2});
    for (float t : {0.0f, 0.5f, -3.0f})
        rig.transform.evaluate(t);
    // 2t + 1 for t = 0, 0.5 and -3.
    EXPECT_EQ(rig.input.asked, (std::vector<float>{1.0f, 2.0f, -5.0f}));
    // With an identity matrix the point is the input's.
    EXPECT_TRUE(test::sameBits(rig.transform.evaluate(0.25f), test::RecordingSpline::shape(1.5f)));
}

TEST(SplineTransform, ScalesThenRotatesThenTranslates)
{
    SplineLine line;
    line.originParam().set({1, 0, 0});
    SplineTransform transform;
    connect(line, transform);
    transform.translationParam().set({1, 2, 3, 0});
    transform.rotationParam().set({0, 0, halfPi});
    // Unequal factors expose the order: rotating first would put the point on y, where the factor
    // 5 would apply, and give y = 5 + 2 = 7 instead of 4.
    transform.scaleParam().set({2, 5, 7, 1});

    // (1, 0, 0) scaled to (2, 0, 0), turned a quarter about z to (0, 2, 0), moved by (1, 2, 3).
    const Vector3 p = transform.evaluate(0.0f);
    // halfPi is rounded, so its cosine need not be exactly zero and may leave a small residue in
    // x.
    EXPECT_NEAR(p.x, 1.0, 1e-4);
    EXPECT_NEAR(p.y, 4.0, 1e-6);
    EXPECT_NEAR(p.z, 3.0, 1e-6);
}

TEST(SplineTransform, FollowsParameterAndInputChanges)
{
    SplineLine line;
    line.directionParam().set({1, 0, 0});
    SplineTransform transform;
    connect(line, transform);
    transform.scaleParam().set({1, 1, 1, 1});
    EXPECT_EQ(transform.evaluate(2.0f).x, 2.0f);

    transform.translationParam().set({10, 0, 0, 0});
    EXPECT_EQ(transform.evaluate(2.0f).x, 12.0f);
    transform.scaleParam().set({3, 1, 1, 1});
    // 3 x 2 + 10 = 16: the scale does not touch the translation. Doubling the line's direction
    // below gives 3 x 4 + 10 = 22.
    EXPECT_EQ(transform.evaluate(2.0f).x, 16.0f);
    line.directionParam().set({2, 0, 0});
    EXPECT_EQ(transform.evaluate(2.0f).x, 22.0f);
}

TEST(SplineTransform, BringsADirtyInputUpToDate)
{
    TransformRig rig({0, 0, 0, 0}, {0, 0, 0}, {1, 1, 1, 1});
    rig.transform.evaluate(0.0f);
    rig.transform.evaluate(1.0f);
    // The first evaluate cleared the input's dirty flag, so the second must not count another
    // execute.
    EXPECT_EQ(rig.input.executes, 1);
    rig.input.invalidate();
    rig.transform.evaluate(1.0f);
    EXPECT_EQ(rig.input.executes, 2);
}

TEST(SplineTransform, WithoutExactlyOneInputAnswersZero)
{
    SplineLine a, b;
    a.originParam().set({1, 1, 1});
    SplineTransform none, two;
    connect(a, two);
    connect(b, two);
    for (SplineTransform* t : {&none, &two}) {
        // A translation other than zero shows that the answer is zero itself and not a transformed
        // zero point, which would be (5, 5, 5).
        t->translationParam().set({5, 5, 5, 0});
        t->scaleParam().set({1, 1, 1, 1});
        EXPECT_TRUE(test::sameBits(t->evaluate(0.0f), Vector3{0, 0, 0}));
    }
}

} // namespace
} // namespace zf
