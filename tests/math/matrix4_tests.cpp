/*
 * Checks the matrix functions against results that can be worked out by hand, and against each
 * other where they can't. Matrices hold sixteen floats column by column and act on column vectors,
 * so in multiply(a, b) it is b that is applied first. The helpers at the top give the tests a row
 * and column view, matrices with known contents and comparisons with a tolerance. Results that
 * floats can hold exactly are compared exactly; those that go through sines, cosines or a general
 * inverse get a tolerance.
 */
#include "math/matrix4.h"

#include "math/scalar.h"
#include "math_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using namespace zf;
using ::testing::FieldsAre;
using ::testing::FloatNear;

namespace {

// Columns lie one after another, so row 0, column 1 is m[4] and the translation, column 3, is
// m[12] to m[14].
float element(const Matrix4& m, int row, int column) { return m.m[4 * column + row]; }

// Matches a vector field by field within the tolerance. FieldsAre with plain numbers, used
// elsewhere, asks for exact equality.
auto near(const Vector3& v, float tolerance = 1e-5f)
{
    return FieldsAre(FloatNear(v.x, tolerance), FloatNear(v.y, tolerance), FloatNear(v.z, tolerance));
}

// Elements 1, 2, ... 16 in storage order: every element distinct and non-zero.
Matrix4 counting()
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(i + 1);
    return m;
}

// Built by hand rather than with compose(), so that tests of the other functions do not rest on
// it.
Matrix4 translationBy(const Vector3& t)
{
    Matrix4 m = identity();
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

// Names the row and column of each element that is off and prints the whole matrix, as a bare
// index would say little.
void expectNearIdentity(const Matrix4& m, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(element(m, row, column), row == column ? 1 : 0, tolerance)
                << "row " << row << ", column " << column << " of " << ::testing::PrintToString(m);
}

TEST(Matrix4, IdentityHasOnesOnTheDiagonalOnly)
{
    const Matrix4 m = identity();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(element(m, row, column), row == column ? 1 : 0) << row << ", " << column;
}

TEST(Matrix4, SetScaleDiagonalTouchesOnlyTheFirstThreeDiagonalElements)
{
    Matrix4 m = counting();
    setScaleDiagonal(m, {-1, -2, -3});
    for (int i = 0; i < 16; ++i) {
        // The diagonal lies at 0, 5, 10 and 15. The last must keep its 16, and the elements off
        // the diagonal their own numbers.
        const float expected = i == 0 ? -1 : i == 5 ? -2 : i == 10 ? -3 : float(i + 1);
        EXPECT_EQ(m.m[i], expected) << "m[" << i << "]";
    }
}

TEST(Matrix4, MultiplyByIdentityOnEitherSideChangesNothing)
{
    Matrix4 a = counting();
    // Values that have no exact float form, or are very small or very large, show that multiplying
    // by the identity does not round or lose anything.
    a.m[3] = 0.1f;
    a.m[9] = -1e-7f;
    a.m[14] = 3e20f;
    const Matrix4 left = multiply(identity(), a);
    const Matrix4 right = multiply(a, identity());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(left.m[i], a.m[i]) << "m[" << i << "]";
        EXPECT_EQ(right.m[i], a.m[i]) << "m[" << i << "]";
    }
}

TEST(Matrix4, MultiplyTakesRowsOfTheLeftAndColumnsOfTheRight)
{
    Matrix4 scale = identity();
    setScaleDiagonal(scale, {2, 3, 4});
    const Matrix4 translate = translationBy({1, 2, 3});

    // Scale first, then translate: the translation stays as it is.
    const Matrix4 ts = multiply(translate, scale);
    EXPECT_THAT(transformPoint(ts, {0, 0, 0}), FieldsAre(1, 2, 3));
    // The point (1, 1, 1) is scaled to (2, 3, 4) and then moved by (1, 2, 3), giving (3, 5, 7).
    EXPECT_THAT(transformPoint(ts, {1, 1, 1}), FieldsAre(3, 5, 7));
    // Translate first, then scale: the translation is scaled too.
    const Matrix4 st = multiply(scale, translate);
    // The origin moves to (1, 2, 3) and is then scaled to (1 * 2, 2 * 3, 3 * 4). With the factors
    // taken the other way round it would stay at (1, 2, 3).
    EXPECT_THAT(transformPoint(st, {0, 0, 0}), FieldsAre(2, 6, 12));
    EXPECT_EQ(element(st, 3, 3), 1);
    EXPECT_EQ(element(st, 3, 0), 0);

    // A general product, element (0, 1): row 0 of a is (1, 5, 9, 13), column 1 of b is (5, 6, 7, 8).
    const Matrix4 ab = multiply(counting(), counting());
    EXPECT_EQ(element(ab, 0, 1), 1 * 5 + 5 * 6 + 9 * 7 + 13 * 8);
    EXPECT_EQ(element(ab, 1, 0), 2 * 1 + 6 * 2 + 10 * 3 + 14 * 4);
}

// The sum is 1e8 + 1 - 1e8. In float, 1e8 + 1 rounds back to 1e8 and the result would be 0; double
// keeps the 1. The test needs the elements it does not set to be zero.
TEST(Matrix4, MultiplyAccumulatesEachElementInDouble)
{
    Matrix4 a;
    a.m[0] = 1e8f; // row 0 is (1e8, 1, -1e8, 0)
    a.m[4] = 1;
    a.m[8] = -1e8f;
    Matrix4 b;
    b.m[0] = b.m[1] = b.m[2] = 1; // column 0 is (1, 1, 1, 0)
    EXPECT_EQ(element(multiply(a, b), 0, 0), 1);
}

TEST(Matrix4, TransformPointAddsTheTranslationAndIgnoresTheBottomRow)
{
    Matrix4 m = translationBy({1, 2, 3});
    // A bottom row unlike (0, 0, 0, 1) would change the result if it were used for a w or a
    // division. The answer stays the plain sum (4 + 1, 5 + 2, 6 + 3).
    m.m[3] = 5;
    m.m[7] = 6;
    m.m[11] = 7;
    m.m[15] = 9;
    EXPECT_THAT(transformPoint(m, {4, 5, 6}), FieldsAre(5, 7, 9));
}

TEST(Matrix4, TransformVector4WeighsTheTranslationByW)
{
    Matrix4 m = translationBy({1, 2, 3});
    m.m[3] = 2; // row 3 becomes (2, 0, 0, 1)
    // With w = 0 the translation drops out, and the new w is 2 * 1 + 1 * 0 = 2.
    EXPECT_THAT(transformVector4(m, {1, 1, 1, 0}), FieldsAre(1, 1, 1, 2));
    // With w = 2 the translation counts twice: x is 1 + 2 * 1 = 3, z is 1 + 2 * 3 = 7, and w is 2
    // * 1 + 1 * 2 = 4.
    EXPECT_THAT(transformVector4(m, {1, 1, 1, 2}), FieldsAre(3, 5, 7, 4));

    // The same cancelling sum as in the multiply test: float accumulation would give 0.
    Matrix4 cancelling;
    cancelling.m[0] = 1e8f;
    cancelling.m[4] = 1;
    cancelling.m[8] = -1e8f;
    EXPECT_EQ(transformVector4(cancelling, {1, 1, 1, 0}).x, 1) << "accumulated in double";
}

// The untouched copy is needed for comparison, as the transpose overwrites its argument. Distinct
// elements make a swap that was missed or done twice show up.
TEST(Matrix4, TransposeSwapsRowsAndColumns)
{
    const Matrix4 original = counting();
    Matrix4 m = original;
    transposeInPlace(m);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(element(m, row, column), element(original, column, row)) << row << ", " << column;
}

TEST(Matrix4, AddInPlaceAndScaledWorkOnEveryElement)
{
    Matrix4 m = counting();
    // Adding 100 times the matrix to itself gives 101 times each element. These are small whole
    // numbers, and halves of them, so floats hold them exactly and EXPECT_EQ is right.
    addInPlace(m, scaled(counting(), 100));
    const Matrix4 half = scaled(counting(), 0.5f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.m[i], 101.0f * float(i + 1)) << "m[" << i << "]";
        EXPECT_EQ(half.m[i], 0.5f * float(i + 1)) << "m[" << i << "]";
    }
}

// The scale has to be (1, 1, 1): the rigid inverse is meant for rotation and translation only.
// Both products are checked, and then a point is taken there and back.
TEST(Matrix4, RigidInverseUndoesRotationAndTranslation)
{
    const Matrix4 m = compose({1, -2, 3}, {0.3f, -1.1f, 2.0f}, {1, 1, 1});
    Matrix4 inverse = m;
    rigidInverseInPlace(inverse);
    expectNearIdentity(multiply(inverse, m), 1e-6f);
    expectNearIdentity(multiply(m, inverse), 1e-6f);
    EXPECT_THAT(transformPoint(inverse, transformPoint(m, {4, 5, -6})), near({4, 5, -6}));
}

TEST(Matrix4, RigidInverseNegatesAPureTranslationAndKeepsTheBottomRow)
{
    Matrix4 m = translationBy({1, -2, 3});
    // The bottom row gets values that a rigid matrix would not have, so that writing to it would
    // be noticed. With no rotation the translation is just negated, which is exact.
    m.m[3] = 0.25f;
    m.m[7] = 0.5f;
    m.m[11] = 0.75f;
    m.m[15] = 2;
    rigidInverseInPlace(m);
    EXPECT_EQ(m.m[12], -1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], -3);
    EXPECT_EQ(m.m[3], 0.25f);
    EXPECT_EQ(m.m[7], 0.5f);
    EXPECT_EQ(m.m[11], 0.75f);
    EXPECT_EQ(m.m[15], 2);
}

TEST(Matrix4, CrossProductMatrixTimesWIsVCrossW)
{
    // The fixed seed gives the same vectors on each run. Components go from -10 to 10 in steps of
    // 0.01.
    std::mt19937 random(99);
    auto component = [&random] { return float(random() % 2001) / 100.0f - 10.0f; };
    for (int i = 0; i < 50; ++i) {
        const Vector3 v{component(), component(), component()};
        const Vector3 w{component(), component(), component()};
        const Vector3 expected = cross(v, w);
        // Compared exactly, so the matrix product has to round just as cross() does. A translation
        // in the matrix would show too, since transformPoint adds it.
        EXPECT_THAT(transformPoint(crossProductMatrix(v), w), FieldsAre(expected.x, expected.y, expected.z));
    }
    EXPECT_EQ(crossProductMatrix({1, 2, 3}).m[15], 1);
}

TEST(Matrix4, RotationFromEulerTurnsAboutXThenYThenZ)
{
    struct Case {
        Vector3 angles;
        Vector3 point;
        Vector3 expected;
    };
    // In the first case with two turns, (0, 1, 0) goes to (0, 0, 1) about x and then to (1, 0, 0)
    // about y. Turning about y first would leave the point alone, and the turn about x would then
    // end at (0, 0, 1).
    const Case cases[] = {
        {{0, 0, halfPi}, {1, 0, 0}, {0, 1, 0}},
        {{halfPi, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, halfPi, 0}, {0, 0, 1}, {1, 0, 0}},
        // Two turns at once tell the order apart: the other order ends somewhere else.
        {{halfPi, halfPi, 0}, {0, 1, 0}, {1, 0, 0}},
        {{0, halfPi, halfPi}, {0, 0, 1}, {0, 1, 0}},
        {{halfPi, 0, halfPi}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, pi}, {1, 2, 3}, {-1, -2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(transformPoint(rotationFromEuler(c.angles), c.point), near(c.expected, 1e-4f))
            << "angles " << ::testing::PrintToString(c.angles);
}

// A matrix times its transpose is the identity exactly when its rows have length 1 and are at
// right angles to each other.
TEST(Matrix4, RotationFromEulerIsOrthonormal)
{
    for (const Vector3 angles : {Vector3{0.3f, -1.2f, 2.5f}, Vector3{-3, 0.7f, 0.1f}, Vector3{1, 1, 1}}) {
        Matrix4 transposed = rotationFromEuler(angles);
        transposeInPlace(transposed);
        expectNearIdentity(multiply(rotationFromEuler(angles), transposed), 1e-6f);
    }
}

// The origin shows the order: it lands on (1, 2, 3), where scaling after the move would give (2,
// 4, 6). The angles are zero, so the results are exact.
TEST(Matrix4, ComposeTranslatesAfterScaling)
{
    const Matrix4 m = compose({1, 2, 3}, {0, 0, 0}, {2, 2, 2});
    EXPECT_THAT(transformPoint(m, {0, 0, 0}), FieldsAre(1, 2, 3));
    EXPECT_THAT(transformPoint(m, {1, 1, 1}), FieldsAre(3, 4, 5));
}

TEST(Matrix4, ComposeScalesBeforeRotating)
{
    // Stretching x first and then turning x onto y gives length 2 along y.
    const Matrix4 m = compose({0, 0, 0}, {0, 0, halfPi}, {2, 1, 1});
    // (1, 0, 0) is stretched to (2, 0, 0) and then turned to (0, 2, 0). Turning first would put it
    // on y, where the scale is 1, and give (0, 1, 0).
    EXPECT_THAT(transformPoint(m, {1, 0, 0}), near({0, 2, 0}));
    EXPECT_THAT(transformPoint(m, {0, 1, 0}), near({-1, 0, 0}));
}

} // namespace

// The scale differs from axis to axis, which the rigid inverse does not cover, so this needs the
// general one.
TEST(Matrix4, InvertUndoesAScaledRotatedTranslation)
{
    const Matrix4 m = compose({1, -2, 3}, {0.3f, -0.7f, 1.1f}, {2, 0.5f, 3});
    Matrix4 inverse;
    // An assertion, as `inverse` holds nothing worth comparing if invert() reports failure.
    ASSERT_TRUE(invert(m, inverse));
    const Matrix4 product = multiply(m, inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], identity().m[i], 1e-5f) << "element " << i;
}

TEST(Matrix4, InvertAgreesWithTheRigidInverseForRigidMatrices)
{
    Matrix4 rigid = compose({4, 5, -6}, {1.0f, 0.2f, -0.4f}, {1, 1, 1});
    Matrix4 general;
    ASSERT_TRUE(invert(rigid, general));
    // Comes after invert() because it overwrites `rigid`, which the general inverse has to read
    // first.
    rigidInverseInPlace(rigid);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(general.m[i], rigid.m[i], 1e-5f) << "element " << i;
}

TEST(Matrix4, InvertRefusesASingularMatrixAndLeavesTheResultAlone)
{
    Matrix4 flat = identity();
    flat.m[5] = 0; // y squashed to nothing
    // Filled with known numbers beforehand, so that a partial result written before the refusal
    // would show; the first and last elements are looked at.
    Matrix4 out = counting();
    EXPECT_FALSE(invert(flat, out));
    EXPECT_EQ(out.m[0], 1.0f);
    EXPECT_EQ(out.m[15], 16.0f);
}
