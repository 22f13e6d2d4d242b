// Spline sampling: the noise spline through the basis table against the plain recursion,
// and the cache in front of it, as the wire deform samples a path when it changes.

#include <benchmark/benchmark.h>

#include "../tests/spline/bspline_reference.h"
#include "spline/spline_cache.h"
#include "spline/spline_noise.h"

namespace {

// A cubic path of `points` control points, the shape the wire deform bends meshes along.
void setUp(zf::SplineNoise& noise, int points)
{
    noise.orderParam().setValue(4);
    noise.directionParam().set({0, 0, 1});
    noise.stepLengthParam().setValue(1.0f);
    noise.amplitudeParam().set({2, 2, 0.5f});
    noise.seedParam().setValue(17);
    noise.pointCountParam().setValue(points);
    noise.execute();
}

// 256 samples across the complete range of the curve.
template <class Evaluate>
void sweep(int points, Evaluate evaluate)
{
    const float first = 3.0f;
    const float last = float(points);
    for (int i = 0; i < 256; ++i) {
        const zf::Vector3 p = evaluate(first + (last - first) * float(i) / 255.0f);
        benchmark::DoNotOptimize(p);
    }
}

void BM_SplineNoiseTable(benchmark::State& state)
{
    zf::SplineNoise noise;
    const int points = int(state.range(0));
    setUp(noise, points);
    for (auto _ : state)
        sweep(points, [&](float t) { return noise.evaluate(t); });
}
BENCHMARK(BM_SplineNoiseTable)->Arg(16)->Arg(64)->Arg(256);

void BM_SplineNoiseRecursion(benchmark::State& state)
{
    zf::SplineNoise noise;
    const int points = int(state.range(0));
    setUp(noise, points);
    for (auto _ : state)
        sweep(points, [&](float t) { return zf::test::referenceNoisePoint(noise.controlPoints(), noise.knots(), 4, t); });
}
BENCHMARK(BM_SplineNoiseRecursion)->Arg(16)->Arg(64)->Arg(256);

// Repeated sampling through a cache of 64 intervals: after the first sweep only lerps remain.
void BM_SplineCacheOverNoise(benchmark::State& state)
{
    zf::SplineNoise noise;
    const int points = int(state.range(0));
    setUp(noise, points);
    zf::SplineCache cache;
    zf::connect(noise, cache);
    cache.startParam().setValue(3.0f);
    cache.lengthParam().setValue(float(points - 3));
    cache.resolutionParam().setValue(64);
    for (auto _ : state)
        sweep(points, [&](float t) { return cache.evaluate(t); });
}
BENCHMARK(BM_SplineCacheOverNoise)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();
