/*
 * These tests pin down how a SplineCache answers from samples of its one input: which samples it
 * takes, when it takes them again, and what it returns outside its range or with unusable
 * settings. Each connects an input to a cache, sets start, length and resolution, then evaluates.
 * Expected values come from the input's own evaluation or from small sums, and are compared
 * without tolerance. Where the number of evaluations matters, a RecordingSpline stands as input
 * and lists the parameters it was asked for.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "spline/spline_cache.h"
#include "spline/spline_line.h"
#include "spline/spline_noise.h"
#include "spline_test_support.h"

namespace zf {
namespace {

// The resolution counts intervals, not samples: start 0, length 1 and resolution 4 put five
// samples at 0, 0.25, 0.5, 0.75 and 1.
void setCache(SplineCache& cache, float start, float length, int resolution)
{
    cache.startParam().setValue(start);
    cache.lengthParam().setValue(length);
    cache.resolutionParam().setValue(resolution);
}

// Exact comparison on purpose, not EXPECT_NEAR. It still takes 0 and -0 as equal, and a NaN never
// matches.
void expectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// On a straight line interpolation adds no error, and these values are exact in binary. At t =
// 0.125, halfway between samples with x = 1 and x = 2, the cache gives 1.5, as the line does.
// Parameters outside the range get the nearest end.
TEST(SplineCache, SamplesALineAndInterpolatesBetween)
{
    SplineLine line;
    line.originParam().set({1, 2, 3});
    line.directionParam().set({4, -8, 0.5f});
    SplineCache cache;
    connect(line, cache);
    setCache(cache, 0, 1, 4);

    struct Case {
        float t;
        float lineT; // where the line gives the expected value
    };
    const Case cases[] = {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1},
                          {0.125f, 0.125f}, {0.625f, 0.625f}, {-5, 0}, {7, 1}, {1.0001f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectVector(cache.evaluate(c.t), line.evaluate(c.lineT));
    }
}

// Between two samples the cache answers lerp of the input at those samples, and at a sample
// exactly the input: checked against the input's own evaluation on a curved input.
TEST(SplineCache, AgreesWithThePlainEvaluationOfItsInput)
{
    SplineNoise noise;
    noise.orderParam().setValue(4);
    noise.directionParam().set({1, 0.5f, 0});
    noise.stepLengthParam().setValue(1);
    noise.amplitudeParam().set({0.5f, 2, 1});
    noise.seedParam().setValue(42);
    noise.pointCountParam().setValue(12);
    SplineCache cache;
    connect(noise, cache);
    const float start = 3.25f, length = 8.5f;
    const int resolution = 7;
    setCache(cache, start, length, resolution);

    // Repeats the cache's rounding step by step: multiplying by a reciprocal rounded to float is
    // not the same as dividing, and the comparison is bit for bit. A change in the order or
    // precision of either formula shows up here.
    auto sampleAt = [&](int j) { return float(double(j) * length * float(1.0 / resolution) + start); };
    // Runs from 5% of the length before the start to 5% past the end, t = 2.825 to 12.175, so both
    // ends are covered too.
    for (int step = -20; step <= 420; ++step) {
        const float t = float(start + double(length) * step / 400.0);
        // The position counted in samples: t = 7.5 gives 4.25 x 7 / 8.5 = 3.5, halfway between
        // samples 3 and 4.
        const float x = float((double(t) - start) * resolution * float(1.0 / length));
        Vector3 expected;
        if (x < 0) {
            expected = noise.evaluate(sampleAt(0));
        } else if (x >= resolution) {
            expected = noise.evaluate(sampleAt(resolution));
        } else {
            // x is not negative here, so the cast rounds down, and it is below the resolution, so
            // sample i + 1 exists.
            const int i = int(x);
            expected = lerp(noise.evaluate(sampleAt(i)), noise.evaluate(sampleAt(i + 1)), x - float(i));
        }
        ASSERT_TRUE(test::sameBits(cache.evaluate(t), expected)) << "t = " << t;
    }
}

TEST(SplineCache, TakesEachSampleOnceAndOnlyWhenNeeded)
{
    test::RecordingSpline input;
    SplineCache cache;
    connect(input, cache);
    setCache(cache, 0, 1, 4);

    // 0.3 lies at position 1.2 and needs samples 1 and 2. Then 0.4 needs the same two and asks for
    // nothing, 0.5 starts the next interval and adds 0.75, and -1 adds only the first sample.
    cache.evaluate(0.3f);
    EXPECT_EQ(input.asked, (std::vector<float>{0.25f, 0.5f}));
    cache.evaluate(0.4f);
    cache.evaluate(0.5f);
    cache.evaluate(-1.0f);
    EXPECT_EQ(input.asked, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(input.executes, 1);
}

TEST(SplineCache, RebuildsOnlyWhenInputOrParametersChanged)
{
    SplineLine line;
    line.directionParam().set({1, 0, 0});
    SplineCache cache;
    connect(line, cache);
    setCache(cache, 0, 2, 2);
    EXPECT_EQ(cache.evaluate(1.0f).x, 1.0f);

    // The line invalidates the cache through its outputs and its counter moves.
    line.directionParam().set({3, 0, 0});
    EXPECT_EQ(cache.evaluate(1.0f).x, 3.0f);

    // Samples now lie 0.5 apart, so 0.5 falls on one: 3 x 0.5 = 1.5.
    cache.resolutionParam().setValue(4);
    EXPECT_EQ(cache.evaluate(0.5f).x, 1.5f);
    // The range shrinks to 0 to 1, so 2 is answered with its end, 3. Moving the start to 1 makes
    // the range 1 to 2, and the same question gives 6.
    cache.lengthParam().setValue(1);
    EXPECT_EQ(cache.evaluate(2.0f).x, 3.0f);
    cache.startParam().setValue(1);
    EXPECT_EQ(cache.evaluate(2.0f).x, 6.0f);
}

TEST(SplineCache, KeepsItsSamplesWhenMerelyInvalidated)
{
    test::RecordingSpline input;
    SplineCache cache;
    connect(input, cache);
    setCache(cache, 0, 1, 2);
    // At the end of the range a single sample is enough, so each refill adds exactly one entry to
    // the list.
    cache.evaluate(1.0f);
    cache.invalidate();
    cache.evaluate(1.0f);
    EXPECT_EQ(input.asked.size(), 1u);

    // Here the input itself counts as changed, and the old sample may no longer be used.
    input.invalidate();
    cache.evaluate(1.0f);
    EXPECT_EQ(input.asked.size(), 2u);
}

TEST(SplineCache, DegenerateSettingsAnswerZero)
{
    struct Case {
        const char* what;
        float length;
        int resolution;
    };
    const Case cases[] = {
        {"length below epsilon", 0.0005f, 4}, {"zero length", 0, 4},  {"negative length", -1, 4},
        {"resolution 0", 1, 0},              {"negative resolution", 1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingSpline input;
        SplineCache cache;
        connect(input, cache);
        setCache(cache, 0, c.length, c.resolution);
        for (float t : {-1.0f, 0.0f, 0.5f, 2.0f})
            EXPECT_TRUE(test::sameBits(cache.evaluate(t), Vector3{0, 0, 0})) << t;
        // The input is not even asked, so the zero does not come from sampling it.
        EXPECT_TRUE(input.asked.empty());
    }
}

TEST(SplineCache, WithoutExactlyOneInputAnswersZero)
{
    SplineLine a, b;
    // Neither line passes through zero, so using either of the two inputs would be noticed.
    a.originParam().set({1, 1, 1});
    b.originParam().set({2, 2, 2});
    SplineCache none, two;
    connect(a, two);
    connect(b, two);
    for (SplineCache* cache : {&none, &two}) {
        setCache(*cache, 0, 1, 4);
        EXPECT_TRUE(test::sameBits(cache->evaluate(0.5f), Vector3{0, 0, 0}));
    }
}

TEST(SplineCache, HugeResolutionIsCapped)
{
    test::RecordingSpline capped, atCap;
    SplineCache huge, limit;
    connect(capped, huge);
    connect(atCap, limit);
    // INT_MAX intervals would need one more sample than an int can count. The cache has to behave
    // exactly as at maxSplineCount, down to the parameters it asks its input for.
    setCache(huge, 0, 1, INT_MAX);
    setCache(limit, 0, 1, maxSplineCount);
    for (float t : {0.0f, 0.3f, 0.999999f, 1.0f})
        EXPECT_TRUE(test::sameBits(huge.evaluate(t), limit.evaluate(t))) << t;
    EXPECT_EQ(capped.asked, atCap.asked);
}

TEST(SplineCache, NaNParameterGivesNaNWithoutLeavingTheTable)
{
    SplineLine line;
    line.directionParam().set({1, 1, 1});
    SplineCache cache;
    connect(line, cache);
    setCache(cache, 0, 1, 4);
    // NaN fails every comparison, so range checks alone do not catch it, and converting it to an
    // integer index is undefined in C++.
    const Vector3 p = cache.evaluate(std::nanf(""));
    EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z));
}

} // namespace
} // namespace zf
