#include "studio/take_thinning.h"

#include <cmath>
#include <utility>

namespace zf {

namespace {

// The value the line from a to b has at time t.
double along(const TakeSample& a, const TakeSample& b, double t)
{
    if (b.time == a.time)
        return a.value;
    return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
}

} // namespace

std::vector<TakeSample> thinTake(const std::vector<TakeSample>& samples, double tolerance)
{
    if (samples.size() <= 2)
        return samples;
    std::vector<bool> keep(samples.size(), false);
    keep.front() = keep.back() = true;
    // The spans still to look at, without recursion: a long take is thousands of samples.
    std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, samples.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        std::size_t farthest = first;
        double distance = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const double d = std::abs(samples[i].value - along(samples[first], samples[last], samples[i].time));
            if (d > distance) {
                distance = d;
                farthest = i;
            }
        }
        if (distance > tolerance) {
            keep[farthest] = true;
            spans.push_back({first, farthest});
            spans.push_back({farthest, last});
        }
    }
    std::vector<TakeSample> kept;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (keep[i])
            kept.push_back(samples[i]);
    return kept;
}

} // namespace zf
