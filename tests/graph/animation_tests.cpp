/*
 * Checks keyframe curves from three sides: the values they give, how they act as operators in a
 * graph, and how they load from bytes. The value tests set keys with setCurve and compare evaluate
 * with numbers worked out by hand; tangents are computed during evaluation, so a test evaluates
 * once before it reads them. The graph tests connect a driver that supplies the time and an owner
 * that must become dirty only when the value changes. The loading tests write a curve, read it
 * back, and check at which byte a malformed one is refused.
 */
#include "graph/animation_operator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "graph/demo_context.h"
#include "support/curve_fixtures.h"
#include "support/test_operator.h"

namespace zf {
namespace {

using test::keysOf;
using test::KeySpec;

// One-letter names keep the key tables short. A key lists time, value, the kinds on its in and out
// sides, then tension, bias and continuity.
constexpr std::uint8_t L = InterpolateLinear, S = InterpolateSmooth, H = InterpolateHold, F = InterpolateFlat;

float valueAt(AnimationOperator& curve, float t) { return static_cast<float>(curve.evaluate(t)); }

// The mappers for times before the first and after the last key default to 0, which holds the
// value of the nearest end key.
std::unique_ptr<AnimationOperator> curveOf(std::initializer_list<KeySpec> keys, int before = 0, int after = 0)
{
    auto c = std::make_unique<AnimationOperator>();
    c->setCurve(keysOf(keys), before, after);
    return c;
}

TEST(AnimationCurve, OneKeyGivesItsValueEverywhere)
{
    AnimationOperator c;
    // A single key spans no time, so the repeating mappers 1 and 3 have no period to work with and
    // must still give its value.
    c.setCurve(keysOf({{2, 7}}), 1, 3);
    for (float t : {-100.0f, 0.0f, 2.0f, 2.5f, 1e6f})
        EXPECT_EQ(valueAt(c, t), 7.0f) << t;
}

TEST(AnimationCurve, LinearKeysWithEveryMapper)
{
    struct Case {
        int before, after;
        float t, expected;
    };
    // Outside the keys, 0 holds the end value, 1 repeats, 2 repeats and adds the rise of each
    // cycle, 3 runs back and forth. For mapper 2, t = 2.25 is two cycles and a quarter: 2 * 10 +
    // 2.5 = 22.5, and t = -1.25 gives -2 * 10 + 7.5 = -12.5. The time of the last key counts as
    // inside, so repeating gives 10 there and not 0.
    const Case cases[] = {
        {0, 0, 0.25f, 2.5f}, {0, 0, 1.0f, 10.0f},  {0, 0, 5.0f, 10.0f},  {0, 0, -1.0f, 0.0f},
        {0, 1, 1.25f, 2.5f}, {0, 2, 1.25f, 12.5f}, {0, 2, 2.25f, 22.5f}, {0, 3, 1.25f, 7.5f},
        {0, 3, 2.25f, 2.5f}, {1, 0, -0.25f, 7.5f}, {3, 0, -0.25f, 2.5f}, {2, 0, -0.25f, -2.5f},
        {2, 0, -1.25f, -12.5f}, {3, 0, -1.25f, 7.5f}, {1, 1, 0.0f, 0.0f}, {1, 1, 1.0f, 10.0f},
    };
    for (const Case& c : cases) {
        auto curve = curveOf({{0, 0}, {1, 10}}, c.before, c.after);
        EXPECT_FLOAT_EQ(valueAt(*curve, c.t), c.expected)
            << "mappers " << c.before << "/" << c.after << " at t = " << c.t;
    }
}

TEST(AnimationCurve, HoldKeepsTheFirstValueUntilTheNextKey)
{
    // The out side of the first key decides: it holds although the second key does not. At exactly
    // t = 1 the second key's value applies.
    auto owned = curveOf({{0, 0, L, H}, {1, 10}});
    AnimationOperator& c = *owned;
    EXPECT_EQ(valueAt(c, 0.99f), 0.0f);
    EXPECT_EQ(valueAt(c, 1.0f), 10.0f);
}

TEST(AnimationCurve, TwoSmoothKeysWithoutTensionMatchTheLine)
{
    auto owned = curveOf({{0, 0, S, S}, {1, 10, S, S}});
    AnimationOperator& c = *owned;
    // Evaluating brings the tangents up to date; they are read just below.
    c.evaluate(0.0f);
    EXPECT_EQ(c.keys()[0].outTangent, 10.0f);
    EXPECT_EQ(c.keys()[1].inTangent, 10.0f);
    // With both tangents equal to the rise of 10 the cubic becomes the straight line, apart from
    // rounding.
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f})
        EXPECT_NEAR(valueAt(c, t), t * 10.0f, 1e-5f) << t;
}

TEST(AnimationCurve, FlatSideIsSmoothWithAZeroTangent)
{
    // Flat out of the first key, flat into the second: the smoothstep shape 3s^2 - 2s^3.
    auto owned = curveOf({{0, 0, F, F}, {1, 10, F, F}});
    AnimationOperator& c = *owned;
    EXPECT_FLOAT_EQ(valueAt(c, 0.5f), 5.0f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625, which gives 1.5625, where a straight line would give
    // 2.5.
    EXPECT_FLOAT_EQ(valueAt(c, 0.25f), 10.0f * (3 * 0.0625f - 2 * 0.015625f));
}

TEST(AnimationCurve, MixedKindsBlendFromTheStartKindToTheEndKind)
{
    // Linear out of key 0, flat into key 1: a = line, b = flat hermite, f = s.
    auto owned = curveOf({{0, 0, L, L}, {2, 10, F, L}});
    AnimationOperator& c = *owned;
    // The keys are 2 apart, so t = 0.5 is a quarter of the way.
    const double s = 0.25;
    const double line = 10 * s;
    // The factors belong to the start value 0, the start tangent 10 and the end value 10; the flat
    // end tangent adds nothing. The tangent is the rise over the whole segment and not the slope
    // of 5 per unit of time. The sum is 1.40625 + 1.5625 = 2.96875.
    const double h = (2 * s * s * s - 3 * s * s + 1) * 0 + (s * s * s - 2 * s * s + s) * 10 +
                     (3 * s * s - 2 * s * s * s) * 10;
    // The blend is 0.25 * (2.96875 - 2.5) + 2.5 = 2.6171875.
    EXPECT_FLOAT_EQ(valueAt(c, 0.5f), static_cast<float>(s * (h - line) + line));
}

TEST(AnimationCurve, TangentsOfInnerKeysFollowTheStatedFormulas)
{
    // Keys at 0, 1, 3 with values 0, 4, 5; the middle key has tension, continuity and bias.
    auto owned = curveOf({{0, 0, S, S}, {1, 4, S, S, 0.25, 0.5, 0.5}, {3, 5, S, S}});
    AnimationOperator& c = *owned;
    c.evaluate(0.5f);
    const auto& k = c.keys();
    const double T = 0.25, C = 0.5, B = 0.5;
    const double d1 = 1, d2 = 2;
    // The weights depend on the uneven spacing: W = 0.5 + (1/3 - 0.5) * 0.5, about 0.4167, and W2
    // = 0.5 + (2/3 - 0.5) * 0.5, about 0.5833. A bias of 1 would make both 0.5.
    const double W = 0.5 + (d1 / (d1 + d2) - 0.5) * (1 - B);
    const double W2 = 0.5 + (static_cast<float>(d2 / (d1 + d2)) - 0.5) * (1 - B);
    // The 4 and the 1 are the rises of the two segments. The results are about 1.1719 for the in
    // side and 4.0469 for the out side.
    const double in1 = (1 - T) * (1 + C) * (1 - C) * (4 + 1) * static_cast<double>(W);
    const double out1 = (1 - T) * (4 * (1 + C) * (1 + B) + 1 * (1 - C) * (1 - B)) * W2;
    EXPECT_FLOAT_EQ(k[1].inTangent, static_cast<float>(in1));
    EXPECT_FLOAT_EQ(k[1].outTangent, static_cast<float>(out1));
    // An end key takes one and a half times its segment's rise less half the neighbour's tangent:
    // 6 - 0.5859 = 5.4141 for the first key.
    EXPECT_FLOAT_EQ(k[0].outTangent, static_cast<float>(4 * 1.5 - in1 * 0.5));
    EXPECT_FLOAT_EQ(k[2].inTangent, static_cast<float>(1 * 1.5 - k[1].outTangent * 0.5));
    // The outer sides of the end keys face no segment, so their tangents stay 0.
    EXPECT_EQ(k[0].inTangent, 0.0f);
    EXPECT_EQ(k[2].outTangent, 0.0f);
    EXPECT_NE(k[1].inTangent, k[1].outTangent) << "the in and out formulas differ";
}

TEST(AnimationCurve, SmoothCurvePassesThroughItsKeys)
{
    auto owned = curveOf({{0, 1, S, S}, {0.5, -2, S, S, 0.1, 0.2, -0.3}, {2, 6, S, S}, {3, 0, S, S}});
    AnimationOperator& c = *owned;
    // At a key's time the tangents have no weight, so neither the uneven spacing nor the tension,
    // bias and continuity of the second key may move the value.
    for (const AnimationKey& k : c.keys())
        EXPECT_FLOAT_EQ(valueAt(c, k.time), k.value);
}

TEST(AnimationCurve, InvalidatesDownstreamOnlyWhenTheValueChanges)
{
    FloatOperator driver;
    AnimationOperator curve;
    curve.setCurve(keysOf({{0, 0}, {1, 10}, {2, 10}}), 0, 0);
    test::CountingOperator owner;
    connect(driver, curve);
    connect(curve, owner);

    driver.setValue(0.5f);
    EXPECT_EQ(curve.getValue(), 5.0f);
    // The owner must be clean first, or the check after the next setValue could not tell whether
    // it was made dirty again.
    owner.execute();
    const int counter = owner.getChangeCounter();

    driver.setValue(0.5f);
    EXPECT_FALSE(owner.isDirty()) << "same time, same value: nothing downstream is touched";
    EXPECT_EQ(owner.getChangeCounter(), counter);

    driver.setValue(1.5f);
    EXPECT_EQ(curve.getValue(), 10.0f);
    owner.execute();
    // Both keys around this stretch have the value 10, so the time changes and the value does not.
    driver.setValue(1.75f);
    EXPECT_FALSE(owner.isDirty()) << "a flat stretch costs nothing downstream";
}

TEST(AnimationCurve, WithoutADriverItEvaluatesAtTheGlobalTime)
{
    DemoContext::current().setTime(0.75f);
    AnimationOperator curve;
    curve.setCurve(keysOf({{0, 0}, {1, 10}}), 0, 0);
    // Marks the curve as out of date, so that getValue evaluates it at the time just set.
    curve.invalidate();
    EXPECT_EQ(curve.getValue(), 7.5f);
    // The context is shared by the whole program, so the time is put back for the tests that
    // follow. The check above does not end the test, so this line runs even if it fails.
    DemoContext::current().setTime(0.0f);
}

TEST(AnimationCurve, LoadReadsMappersAndSeventeenByteKeys)
{
    BlobWriter w;
    test::writeCurve(w, 1, 2, {{0, 0, L, S, 0.5, -0.25, 0.125}, {1.5, 3, F, H}});
    AnimationOperator c;
    BlobReader in(w.bytes());
    c.load(in);
    // The two mappers and the key count take 4 bytes each, and two keys of 17 bytes follow: 46 in
    // all.
    EXPECT_EQ(in.position(), 12u + 2 * 17u);
    EXPECT_EQ(c.beforeKind(), 1);
    EXPECT_EQ(c.afterKind(), 2);
    ASSERT_EQ(c.keys().size(), 2u);
    const AnimationKey& k = c.keys()[0];
    EXPECT_EQ(k.tension, 0.5f);
    EXPECT_EQ(k.bias, -0.25f);
    EXPECT_EQ(k.continuity, 0.125f);
    EXPECT_EQ(k.outKind, S);
    EXPECT_EQ(c.keys()[1].time, 1.5f);
    EXPECT_EQ(c.keys()[1].inKind, F);
}

TEST(AnimationCurve, MalformedCurvesAreRejected)
{
    struct Case {
        const char* what;
        BlobWriter blob;
        // Where the reported error must point: 0 and 4 for the mappers, 8 for the key count, 12
        // for the start of the first key and 12 + 17 = 29 for the second.
        std::size_t offset;
    };
    auto curve = [](int before, int after, std::initializer_list<KeySpec> keys) {
        BlobWriter w;
        test::writeCurve(w, before, after, keys);
        return w;
    };
    // The count is written by hand, because writeCurve is given real keys and these cases need a
    // count that does not match them.
    BlobWriter negative;
    negative.int32(0);
    negative.int32(0);
    negative.int32(-1);
    BlobWriter truncated = curve(0, 0, {{0, 0}});
    BlobWriter huge;
    huge.int32(0);
    huge.int32(0);
    // No key bytes follow this count of 2^28, so it has to be refused at the count itself, before
    // any key is read.
    huge.int32(1 << 28);

    std::vector<Case> cases;
    cases.push_back({"mapper kind 4 before", curve(4, 0, {{0, 0}}), 0});
    cases.push_back({"mapper kind -1 after", curve(0, -1, {{0, 0}}), 4});
    cases.push_back({"no keys", curve(0, 0, {}), 8});
    cases.push_back({"negative key count", negative, 8});
    cases.push_back({"more keys than bytes", huge, 8});
    cases.push_back({"interpolation kind 4", curve(0, 0, {{0, 0, 4, L}}), 12 + 15});
    cases.push_back({"decreasing key times", curve(0, 0, {{1, 0}, {0.5, 1}}), 12 + 17});
    for (Case& c : cases) {
        BlobReader in(c.blob.bytes());
        AnimationOperator op;
        try {
            op.load(in);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const BlobError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.what << ": " << e.what();
        }
    }
    std::vector<std::uint8_t> shortBytes = truncated.bytes();
    // One byte less leaves 16 of the only key's 17 bytes. Here only the type of the error is
    // checked, not its offset.
    shortBytes.pop_back();
    BlobReader in(shortBytes);
    AnimationOperator op;
    EXPECT_THROW(op.load(in), BlobError);
}

} // namespace
} // namespace zf
