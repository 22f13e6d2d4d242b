// PerlinNoise and the bitmap filters at 512 x 512 with typical parameters: the plain version
// written straight from the algorithm against the fast one, the fast one on one thread and on
// all. Run by hand, e.g. --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <random>

#include "../tests/bitmap/oracle/adjust_level_2d.h"
#include "../tests/bitmap/oracle/blur.h"
#include "../tests/bitmap/oracle/displace.h"
#include "../tests/bitmap/oracle/normal_map.h"
#include "../tests/bitmap/oracle/perlin_noise.h"
#include "../tests/bitmap/oracle/transform_2d.h"
#include "bitmap/parallel.h"

namespace {

using namespace zf;

// Each filter is timed twice, once through the oracle's plain version and once through the fast
// one, with the same settings and input images. The images come from noiseImage or cloudImage and
// are made before the timing loop starts, so that their cost stays out of the result. The noise
// seeds are fixed, which gives both halves of a pair the same noise on every run. The fast
// benchmarks pass their argument on through threads before they do anything else. Settings must
// stay shared between the two halves, or their times no longer compare.
constexpr int side = 512;

// The low byte of each draw fills one channel, alpha included, so neighbouring pixels are
// unrelated and there are practically no flat or opaque areas. A seed gives the same picture each
// time, because mt19937's sequence is fixed by the standard.
PixelImage noiseImage(unsigned seed)
{
    std::mt19937 rng(seed);
    PixelImage image(side, side);
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        for (int c = 0; c < 4; ++c)
            image.pixels()[i][c] = static_cast<std::uint8_t>(rng() & 255);
    return image;
}

// A height or displacement map like the project's: PerlinNoise in grey.
PixelImage cloudImage()
{
    PerlinNoiseSettings s;
    s.octaves = 6;
    s.persistence = 140;
    s.seamless = true;
    PixelImage image(side, side);
    std::vector<float> samples;
    // The fast renderer makes the map for the plain benchmarks as well, so both halves of a pair
    // read a map from the same code.
    renderPerlinNoise(s, samples, image);
    return image;
}

// The fast benchmarks take the thread count as their argument.
void threads(benchmark::State& state) { setWorkerThreads(static_cast<int>(state.range(0))); }

// Both PerlinNoise benchmarks call this inside their timed loop, so its small cost falls on the
// two sides alike.
PerlinNoiseSettings typicalNoise()
{
    PerlinNoiseSettings s;
    s.octaves = 8;
    s.persistence = 128;
    s.seed = 7;
    s.seamless = true;
    s.lowColor = Rgba8{20, 10, 40, 255};
    s.highColor = Rgba8{250, 220, 160, 255};
    return s;
}

void PerlinNoisePlain(benchmark::State& state)
{
    PixelImage image(side, side);
    for (auto _ : state)
        oracle::plainPerlinNoise(typicalNoise(), image);
}
BENCHMARK(PerlinNoisePlain)->Unit(benchmark::kMillisecond);

void PerlinNoiseFast(benchmark::State& state)
{
    threads(state);
    PixelImage image(side, side);
    // Kept outside the loop so that storage it has gained in one iteration is still there for the
    // next.
    std::vector<float> samples;
    for (auto _ : state)
        renderPerlinNoise(typicalNoise(), samples, image);
}
// Arg becomes state.range(0), the thread count. The library's CPU column counts the main thread
// alone by default, so the gain from a second thread is read from the wall time column.
BENCHMARK(PerlinNoiseFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The two blurs differ in their kind and in the third value; the 8 and the 16 are the same in
// both.
const BlurSettings boxBlur{BlurBox, BlurBoth, true, 8, 16};
const BlurSettings gaussianBlur{BlurGaussian, BlurBoth, false, 8, 16};

void BlurPlain(benchmark::State& state, const BlurSettings& s)
{
    const PixelImage source = noiseImage(1);
    PixelImage out(side, side);
    for (auto _ : state)
        oracle::plainBlur(source, s, out);
}
// The second macro argument only names the case, as in BlurPlain/box8; the third is handed to the
// function as s.
BENCHMARK_CAPTURE(BlurPlain, box8, boxBlur)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BlurPlain, gaussian8, gaussianBlur)->Unit(benchmark::kMillisecond);

void BlurFast(benchmark::State& state, const BlurSettings& s)
{
    threads(state);
    const PixelImage source = noiseImage(1);
    // scratch starts without a size and, like out, lives across iterations, so whatever blurImage
    // allocates in it can be used again.
    PixelImage out(side, side), scratch;
    for (auto _ : state)
        blurImage(source, s, scratch, out);
}
BENCHMARK_CAPTURE(BlurFast, box8, boxBlur)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BlurFast, gaussian8, gaussianBlur)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The last three colours hold different numbers for red, green and blue (100, 128 and 160 in the
// third), so one mapping cannot serve all three channels.
const AdjustLevelSettings typicalLevels{Rgba8{20, 20, 20, 0}, Rgba8{230, 230, 230, 255}, Rgba8{100, 128, 160, 128},
                                        Rgba8{0, 10, 20, 0}, Rgba8{255, 240, 230, 255}};

void AdjustLevel2DPlain(benchmark::State& state)
{
    const PixelImage source = noiseImage(2);
    PixelImage out(side, side);
    for (auto _ : state)
        oracle::plainAdjustLevels(source, typicalLevels, out);
}
BENCHMARK(AdjustLevel2DPlain)->Unit(benchmark::kMillisecond);

void AdjustLevel2DFast(benchmark::State& state)
{
    threads(state);
    const PixelImage source = noiseImage(2);
    PixelImage out(side, side);
    for (auto _ : state)
        adjustLevels(source, typicalLevels, out);
}
BENCHMARK(AdjustLevel2DFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The first and third pairs are unequal (10 and 20, 300 and 280), so the two axes cannot be
// handled as one.
const Transform2DSettings typicalTransform{{10, 20}, 20, {300, 280}, {128, 128}};

void Transform2DPlain(benchmark::State& state)
{
    const PixelImage source = noiseImage(3);
    PixelImage out(side, side);
    for (auto _ : state)
        oracle::plainTransform2D(source, typicalTransform, out);
}
BENCHMARK(Transform2DPlain)->Unit(benchmark::kMillisecond);

void Transform2DFast(benchmark::State& state)
{
    threads(state);
    const PixelImage source = noiseImage(3);
    PixelImage out(side, side);
    for (auto _ : state)
        transformImage(source, typicalTransform, out);
}
BENCHMARK(Transform2DFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The first flag separates the two cases. The pairs differ too, 40 against 30, so compare plain
// with fast within a case rather than one case with the other.
const DisplaceSettings byBytes{{40, 40}, false, true};
const DisplaceSettings bySlope{{30, 30}, true, true};

void DisplacePlain(benchmark::State& state, const DisplaceSettings& s)
{
    const PixelImage source = noiseImage(4);
    const PixelImage map = cloudImage();
    PixelImage out(side, side);
    for (auto _ : state)
        oracle::plainDisplace(source, map, s, out);
}
BENCHMARK_CAPTURE(DisplacePlain, bytes, byBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DisplacePlain, slope, bySlope)->Unit(benchmark::kMillisecond);

void DisplaceFast(benchmark::State& state, const DisplaceSettings& s)
{
    threads(state);
    const PixelImage source = noiseImage(4);
    // With the thread count already set, the map is rendered under it as well, but before timing
    // begins.
    const PixelImage map = cloudImage();
    PixelImage out(side, side);
    for (auto _ : state)
        displaceImage(source, map, s, out);
}
BENCHMARK_CAPTURE(DisplaceFast, bytes, byBytes)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DisplaceFast, slope, bySlope)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Uses the smooth cloud map rather than noiseImage; the 4.0f here must match the one in
// NormalMapFast.
void NormalMapPlain(benchmark::State& state)
{
    const PixelImage heights = cloudImage();
    PixelImage out(side, side);
    for (auto _ : state)
        oracle::plainNormalMap(heights, 4.0f, out);
}
BENCHMARK(NormalMapPlain)->Unit(benchmark::kMillisecond);

void NormalMapFast(benchmark::State& state)
{
    threads(state);
    const PixelImage heights = cloudImage();
    PixelImage out(side, side);
    for (auto _ : state)
        normalMapImage(heights, 4.0f, out);
}
BENCHMARK(NormalMapFast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which parses the command line flags and runs the registered benchmarks. It has to
// stay outside the unnamed namespace to be the program's entry point.
BENCHMARK_MAIN();
