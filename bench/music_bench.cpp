// The soundtrack as every build makes it: synthesis of the whole track, and its MP3 encoding,
// timed apart on one core. Run by hand, e.g. --benchmark_repetitions=3.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "mp3_writer.h"
#include "music_synth.h"

namespace {

void BM_SynthesizeTrack(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zfmusic::synthesize(zfmusic::trackSeconds()));
}
BENCHMARK(BM_SynthesizeTrack)->Unit(benchmark::kSecond)->Iterations(1);

void BM_EncodeTrack(benchmark::State& state)
{
    const std::vector<float> track = zfmusic::synthesize(zfmusic::trackSeconds());
    const std::string path = "/tmp/zf_music_bench.mp3";
    for (auto _ : state)
        zfmusic::writeMp3(path, track, 2, zfmusic::sampleRate);
    std::remove(path.c_str());
}
BENCHMARK(BM_EncodeTrack)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
