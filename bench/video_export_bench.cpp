// Export of the built-in project at 640 x 480, 60 frames a second, five seconds from 10 s on:
// the whole of --render (loading and precalculation, drawing, encoding on the second thread,
// muxing). The program's own
// report line gives drawing and encoding per frame; compare their sum with the time per
// frame to see what the overlap gains. Run by hand.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "shell/command_line.h"
#include "export/video_export.h"

namespace {

void BM_ExportSample640x480At60(benchmark::State& state)
{
    zf::CommandLine options;
    options.renderFile = "/tmp/zf_video_export_bench.mp4";
    options.musicFile = ZF_MUSIC;
    options.width = 640;
    options.height = 480;
    options.fps = 60;
    options.fromTime = 10.0f;
    options.toTime = 15.0f;
    for (auto _ : state)
        if (zf::renderVideo(options) != 0)
            state.SkipWithError("the export failed");
    state.counters["video_seconds_per_second"] =
        benchmark::Counter(5.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(options.renderFile.c_str());
}
BENCHMARK(BM_ExportSample640x480At60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
