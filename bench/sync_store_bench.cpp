// The cost of an editor's keys as a track grows: setting and deleting a key in the middle of a
// track of N keys (the track's tree against a plain vector kept in order, which moves every
// key after the place), and converting a whole track to its curve, which the live link does
// once a poll for each track that changed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "project/sync/sync_track.h"
#include "project/sync/track_curve.h"

namespace zf {
namespace {

using sync::Interpolation;
using sync::Key;

std::vector<Key> keysOf(std::size_t count)
{
    std::vector<Key> keys;
    for (std::uint32_t row = 0; row < count; ++row)
        keys.push_back({row * 2, float(row % 97), Interpolation::Linear});
    return keys;
}

void BM_TrackSetAndDeleteInTheMiddle(benchmark::State& state)
{
    sync::Track track(keysOf(static_cast<std::size_t>(state.range(0))));
    const auto row = static_cast<std::uint32_t>(state.range(0)) | 1; // between two keys
    for (auto _ : state) {
        track.setKey({row, 1.0f, Interpolation::Step});
        benchmark::DoNotOptimize(track.deleteKey(row));
    }
}
BENCHMARK(BM_TrackSetAndDeleteInTheMiddle)->Arg(1000)->Arg(65536);

void BM_PlainVectorSetAndDeleteInTheMiddle(benchmark::State& state)
{
    std::vector<Key> keys = keysOf(static_cast<std::size_t>(state.range(0)));
    const auto row = static_cast<std::uint32_t>(state.range(0)) | 1;
    const auto byRow = [](const Key& k, std::uint32_t r) { return k.row < r; };
    for (auto _ : state) {
        keys.insert(std::lower_bound(keys.begin(), keys.end(), row, byRow), Key{row, 1.0f, Interpolation::Step});
        keys.erase(std::lower_bound(keys.begin(), keys.end(), row, byRow));
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_PlainVectorSetAndDeleteInTheMiddle)->Arg(1000)->Arg(65536);

void BM_TrackToCurve(benchmark::State& state)
{
    const sync::Track track(keysOf(static_cast<std::size_t>(state.range(0))));
    doc::Curve curve;
    std::vector<AnimationKey> keys;
    for (auto _ : state) {
        sync::trackCurveInto(track, 0.06, curve);
        sync::animationKeysInto(curve, keys);
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_TrackToCurve)->Arg(1000)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zf

BENCHMARK_MAIN();
