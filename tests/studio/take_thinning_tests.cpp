// A take thinned into keys stays within its tolerance of every sample, and keeps no more keys
// than the moves need.

#include <gtest/gtest.h>

#include <cmath>

#include "studio/take_thinning.h"

namespace zf {
namespace {

// The largest distance of a sample from the lines between the kept keys.
double worst(const std::vector<TakeSample>& samples, const std::vector<TakeSample>& keys)
{
    double most = 0;
    std::size_t k = 0;
    for (const TakeSample& s : samples) {
        while (k + 1 < keys.size() && keys[k + 1].time < s.time)
            ++k;
        const TakeSample& a = keys[k];
        const TakeSample& b = keys[std::min(k + 1, keys.size() - 1)];
        const double line = b.time == a.time ? a.value : a.value + (b.value - a.value) * (s.time - a.time) / (b.time - a.time);
        most = std::max(most, std::abs(s.value - line));
    }
    return most;
}

TEST(TakeThinning, KeysStayWithinTheToleranceOfEverySample)
{
    for (const double tolerance : {0.001, 0.01, 0.1}) {
        std::vector<TakeSample> samples;
        for (int i = 0; i <= 600; ++i)
            samples.push_back({i / 60.0, std::sin(i / 60.0 * 3) + (i > 300 ? 0.5 : 0)});
        const std::vector<TakeSample> keys = thinTake(samples, tolerance);
        EXPECT_LE(worst(samples, keys), tolerance) << tolerance;
        // A curve bending this much needs a key every few frames within a thousandth; far fewer
        // within a hundredth.
        if (tolerance >= 0.01) {
            EXPECT_LT(keys.size(), samples.size() / 4) << tolerance;
        }
        EXPECT_EQ(keys.front().time, samples.front().time);
        EXPECT_EQ(keys.back().time, samples.back().time);
    }
}

TEST(TakeThinning, AStraightMoveIsItsTwoEnds)
{
    std::vector<TakeSample> ramp;
    for (int i = 0; i <= 100; ++i)
        ramp.push_back({i * 0.02, 2.0 * i});
    EXPECT_EQ(thinTake(ramp, 1e-9).size(), 2u);
    EXPECT_EQ(thinTake({}, 0.1).size(), 0u);
    EXPECT_EQ(thinTake({{0, 1}}, 0.1).size(), 1u);
}

} // namespace
} // namespace zf
