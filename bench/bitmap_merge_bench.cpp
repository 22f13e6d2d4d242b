// Merge of two 512 x 512 images, the default texture size: the plain reference against the
// fast version on one thread and on two, for a representative few pairs of modes.
//
// Run by hand, e.g.: bitmap_merge_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "../tests/bitmap/oracle/merge.h"
#include "bitmap/merge_combine.h"
#include "bitmap/parallel.h"

namespace {

using zf::AlphaMode;
using zf::BlendMode;

struct Inputs {
    zf::PixelImage base = zf::oracle::randomMergeImage(512, 512, 1);
    zf::PixelImage overlay = zf::oracle::randomMergeImage(512, 512, 2);
    zf::PixelImage dest = base;
};

zf::MergeModes modesFrom(const benchmark::State& state)
{
    zf::MergeModes m;
    m.blend = BlendMode(state.range(0));
    m.alpha = AlphaMode(state.range(1));
    m.clamp = true;
    m.greaterColor = {255, 255, 255, 255};
    m.otherColor = {0, 0, 0, 255};
    return m;
}

void BM_MergePlain(benchmark::State& state)
{
    Inputs in;
    const zf::MergeModes m = modesFrom(state);
    for (auto _ : state) {
        zf::oracle::plainMergeCombine(in.dest, in.base, in.overlay, m, {0, 0});
        benchmark::DoNotOptimize(in.dest.pixels());
    }
}

// Third argument: the number of threads.
void BM_MergeFast(benchmark::State& state)
{
    Inputs in;
    const zf::MergeModes m = modesFrom(state);
    zf::setWorkerThreads(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        zf::combineOverlay(in.dest, in.base, in.overlay, m, {0, 0});
        benchmark::DoNotOptimize(in.dest.pixels());
    }
    zf::setWorkerThreads(0);
}

// Over with Coverage and Multiply (the usual compositing), a dividing blend through BlendAll,
// modulo and darken with the overlay's alpha, the threshold painter, and the red mask.
const long pairs[][2] = {{0, 0}, {1, 0}, {4, 2}, {10, 5}, {11, 5}, {14, 5}, {0, 6}};

void plainArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& p : pairs)
        b->Args({p[0], p[1]});
}

void fastArgs(benchmark::internal::Benchmark* b)
{
    for (const auto& p : pairs)
        for (long threads : {1, 2})
            b->Args({p[0], p[1], threads});
}

BENCHMARK(BM_MergePlain)->Apply(plainArgs)->ArgNames({"blend", "alpha"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeFast)
    ->Apply(fastArgs)
    ->ArgNames({"blend", "alpha", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
