#include "math/vector.h"

#include "math/matrix4.h"
#include "math/scalar.h"
#include "math_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace zf;
using ::testing::FieldsAre;
using ::testing::FloatNear;

namespace {

auto near(const Vector3& v, float tolerance = 1e-5f)
{
    return FieldsAre(FloatNear(v.x, tolerance), FloatNear(v.y, tolerance), FloatNear(v.z, tolerance));
}

TEST(Vector3, OperatorsWorkPerComponent)
{
    const Vector3 a{1, 2, 3};
    const Vector3 b{10, 20, 40};
    EXPECT_THAT(a + b, FieldsAre(11, 22, 43));
    EXPECT_THAT(a - b, FieldsAre(-9, -18, -37));
    EXPECT_THAT(a * -0.5f, FieldsAre(-0.5f, -1, -1.5f));

    Vector3 v;
    set(v, 1, 2, 3);
    EXPECT_THAT(v, FieldsAre(1, 2, 3));
    v += b;
    EXPECT_THAT(v, FieldsAre(11, 22, 43));
    v *= 2;
    EXPECT_THAT(v, FieldsAre(22, 44, 86));
}

TEST(Vector2, AddsAndSubtractsPerComponent)
{
    const Vector2 a{1, 2};
    const Vector2 b{10, 40};
    EXPECT_THAT(a + b, FieldsAre(11, 42));
    EXPECT_THAT(a - b, FieldsAre(-9, -38));
}

TEST(Vector2i, SizePairsAreEqualOnlyWhenBothFieldsAre)
{
    EXPECT_EQ((Vector2i{512, 256}), (Vector2i{512, 256}));
    EXPECT_NE((Vector2i{512, 256}), (Vector2i{256, 512}));
    EXPECT_NE((Vector2i{512, 256}), (Vector2i{512, 255}));
}

TEST(Vector3, DotAccumulatesInDouble)
{
    EXPECT_EQ(dot({1, 2, 3}, {4, -5, 6}), 12);
    // In float, 1e8 + 1 is 1e8 again and the 1 would be lost.
    EXPECT_EQ(dot({1e8f, 1, -1e8f}, {1, 1, 1}), 1);
}

TEST(Vector3, CrossFollowsTheRightHandRule)
{
    EXPECT_THAT(cross({1, 0, 0}, {0, 1, 0}), FieldsAre(0, 0, 1));
    EXPECT_THAT(cross({0, 1, 0}, {0, 0, 1}), FieldsAre(1, 0, 0));
    EXPECT_THAT(cross({0, 0, 1}, {1, 0, 0}), FieldsAre(0, 1, 0));
    EXPECT_THAT(cross({1, 2, 3}, {4, 5, 6}), FieldsAre(-3, 6, -3));
}

TEST(Vector3, CrossRoundsEachComponentOnce)
{
    // (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24; rounding the product to float first would lose 2^-24.
    const float a = 1 + 0x1p-12f;
    EXPECT_THAT(cross({0, a, 1}, {0, 1, a}), FieldsAre(0x1p-11f + 0x1p-24f, 0, 0));
}

TEST(Vector3, LengthIsComputedInDouble)
{
    struct Case {
        Vector3 v;
        float expected;
    };
    const Case cases[] = {
        {{3, 4, 12}, 13},
        {{-3, 0, -4}, 5},
        // Squares of these underflow or overflow in float but not in double.
        {{1e-30f, 0, 0}, 1e-30f},
        {{0, 3e30f, 4e30f}, 5e30f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(length(c.v), c.expected) << ::testing::PrintToString(c.v);
}

// The squared length, its root and the reciprocal are each rounded to float. Expected values
// were worked out separately; each row differs from what skipping any one of those roundings,
// or dividing by the exact length, would give.
TEST(Vector3, NormalizeRoundsSumRootAndReciprocal)
{
    struct Case {
        Vector3 v;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0.3f, 1.3f, 1}, {0x1.707e1cp-3f, 0x1.8f3348p-1f, 0x1.3313c2p-1f}},
        {{0, 1, 4}, {0, 0x1.f0b686p-3f, 0x1.f0b686p-1f}},
        {{0.1f, 0.1f, 0.1f}, {0x1.279a76p-1f, 0x1.279a76p-1f, 0x1.279a76p-1f}},
        {{0.1f, 0.6f, 0.1f}, {0x1.4c3abep-3f, 0x1.f2581cp-1f, 0x1.4c3abep-3f}},
        {{-6, 0, 8}, {-0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases) {
        Vector3 v = c.v;
        normalizeInPlace(v);
        EXPECT_THAT(v, FieldsAre(c.expected.x, c.expected.y, c.expected.z)) << ::testing::PrintToString(c.v);
    }
}

TEST(Vector3, NormalizingZeroGivesNonFiniteComponents)
{
    Vector3 v{0, 0, 0};
    normalizeInPlace(v);
    EXPECT_FALSE(std::isfinite(v.x));
    EXPECT_FALSE(std::isfinite(v.y));
    EXPECT_FALSE(std::isfinite(v.z));
}

TEST(Vector3, LerpReturnsTheEndsExactlyOutsideTheOpenInterval)
{
    // For these, a + (b - a) in float is not exactly b.
    const Vector3 a{0.1f, 0.3f, -2.5f};
    const Vector3 b{1e-8f, 0.1f, 0.001f};
    for (float t : {-1.0f, -0.0f, 0.0f})
        EXPECT_THAT(lerp(a, b, t), FieldsAre(a.x, a.y, a.z)) << "t = " << t;
    for (float t : {1.0f, 2.0f})
        EXPECT_THAT(lerp(a, b, t), FieldsAre(b.x, b.y, b.z)) << "t = " << t;
}

// a + (b - a) * t with b - a and the product each rounded to float. Expected values were worked
// out separately and differ from rounding only once.
TEST(Vector3, LerpRoundsTheDifferenceAndTheStep)
{
    EXPECT_THAT(lerp({0.1f, 0, 0}, {0.001f, 0, 0}, 0.7f), FieldsAre(0x1.f6fd28p-6f, 0, 0));
    EXPECT_THAT(lerp({0, 0.3f, 0}, {0, 1e-8f, 0}, 0.9f), FieldsAre(0, 0x1.eb852p-6f, 0));
    EXPECT_THAT(lerp({0, 0, 1e8f}, {0, 0, 3}, 0.9f), FieldsAre(0, 0, 0x1.312dp+23f));
    EXPECT_THAT(lerp({2, 4, 8}, {4, 8, 16}, 0.25f), FieldsAre(2.5f, 5, 10));
}

TEST(Vector3, ApproxEqualNeedsEveryComponentStrictlyWithinEpsilon)
{
    struct Case {
        Vector3 b;
        bool expected;
    };
    const Case cases[] = {
        {{0.0009f, 0, 0}, true},
        {{0.001f, 0, 0}, false},
        {{0, -0.0009f, 0}, true},
        {{0, -0.001f, 0}, false},
        {{0, 0, 0.0009f}, true},
        {{0, 0, 0.001f}, false},
        {{0.0009f, -0.0009f, 0.0009f}, true},
        {{0.0009f, 0.0009f, 0.002f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(approxEqual({0, 0, 0}, c.b), c.expected) << ::testing::PrintToString(c.b);
        EXPECT_EQ(approxEqual(c.b, {0, 0, 0}), c.expected) << ::testing::PrintToString(c.b);
    }
}

// The engine's pi is about 7e-6 more than a true half turn, hence the looser tolerance.
TEST(RotateAboutAxis, TurnsCounterClockwiseAboutUnitZAndKeepsTheAxialPart)
{
    EXPECT_THAT(rotateAboutAxis({1, 0, 5}, {0, 0, 1}, halfPi), near({0, 1, 5}, 1e-4f));
    EXPECT_THAT(rotateAboutAxis({0, 2, -1}, {0, 0, 1}, pi), near({0, -2, -1}, 1e-4f));
}

TEST(RotateAboutAxis, MatchesRodriguesFormulaForUnitAxes)
{
    std::mt19937 random(1234);
    auto uniform = [&random](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967295.0); };

    for (int i = 0; i < 200; ++i) {
        const double ax = uniform(-1, 1), ay = uniform(-1, 1), az = uniform(-1, 1);
        const double axisLength = std::sqrt(ax * ax + ay * ay + az * az);
        const double kx = ax / axisLength, ky = ay / axisLength, kz = az / axisLength;
        const Vector3 v{float(uniform(-5, 5)), float(uniform(-5, 5)), float(uniform(-5, 5))};
        const double angle = float(uniform(-4, 4));

        // v cos + (k x v) sin + k (k . v)(1 - cos), all in double.
        const double c = std::cos(angle), s = std::sin(angle);
        const double kv = kx * v.x + ky * v.y + kz * v.z;
        const Vector3 expected{float(v.x * c + (ky * v.z - kz * v.y) * s + kx * kv * (1 - c)),
                               float(v.y * c + (kz * v.x - kx * v.z) * s + ky * kv * (1 - c)),
                               float(v.z * c + (kx * v.y - ky * v.x) * s + kz * kv * (1 - c))};

        const Vector3 axis{float(kx), float(ky), float(kz)};
        EXPECT_THAT(rotateAboutAxis(v, axis, float(angle)), near(expected, 1e-4f)) << "case " << i;
    }
}

TEST(RotateAboutAxis, AgreesWithTheEulerRotationAboutZ)
{
    const Vector3 v{0.3f, -1.7f, 2.2f};
    for (float angle : {0.4f, -1.2f, 2.9f})
        EXPECT_THAT(rotateAboutAxis(v, {0, 0, 1}, angle), near(transformPoint(rotationFromEuler({0, 0, angle}), v)));
}

TEST(RotateAboutAxis, ReturnsVUnchangedWhenItsRadialPartIsBelowEpsilon)
{
    const Vector3 onAxis{0, 0, 3};
    EXPECT_THAT(rotateAboutAxis(onAxis, {0, 0, 1}, 1.0f), FieldsAre(0, 0, 3));
    const Vector3 nearAxis{0.0009f, 0, 3};
    EXPECT_THAT(rotateAboutAxis(nearAxis, {0, 0, 1}, pi), FieldsAre(0.0009f, 0, 3));
    const Vector3 offAxis{0.0011f, 0, 3};
    EXPECT_THAT(rotateAboutAxis(offAxis, {0, 0, 1}, pi), near({-0.0011f, 0, 3}, 1e-6f));
}

TEST(RotateAboutAxis, NonUnitAxisScalesTheAxialPart)
{
    // The axial part uses dot(v, axis) with the axis as given: for an axis of length 2 it doubles,
    // so (1, 0, 1) lands at (0, sqrt 2, 2) rather than at (0, 1, 1).
    EXPECT_THAT(rotateAboutAxis({1, 0, 1}, {0, 0, 2}, halfPi), near({0, std::sqrt(2.0f), 2}));
}

} // namespace
