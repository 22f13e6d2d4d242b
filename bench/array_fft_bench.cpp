// The music spectrum: ArrayFFT on the project's 2048 samples against a plain DFT.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../tests/graph/array_dft_reference.h"
#include "graph/array_constant.h"
#include "graph/array_fft.h"

namespace {

std::vector<float> noise(std::size_t n)
{
    std::mt19937 rng(2048);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = dist(rng);
    return x;
}

// What one music update costs the main thread: the spectrum is invalidated and pulled.
void BM_ArrayFFT2048(benchmark::State& state)
{
    zf::ArrayConstant samples;
    zf::ArrayFFT fft;
    zf::connect(samples, fft);
    samples.sizeParam().setValue(2048);
    samples.execute();
    samples.getArray() = noise(2048);

    for (auto _ : state) {
        fft.invalidate();
        fft.execute();
        benchmark::DoNotOptimize(fft.getArray().data());
    }
}
BENCHMARK(BM_ArrayFFT2048);

void BM_PlainDft2048(benchmark::State& state)
{
    const std::vector<float> x = noise(2048);
    for (auto _ : state) {
        std::vector<double> s = zf::reference::dftMagnitudes(x);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_PlainDft2048)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
