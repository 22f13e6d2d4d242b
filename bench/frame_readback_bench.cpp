// One frame of the production at 1280 x 720, drawn the timed run's way (into a framebuffer
// kept for the run, waited for with glFinish) and the video export's way (renderFrameAt: the
// frame read back into an image), from the echo's 60 s on at 60 frames a second. The
// difference is what reading a frame back costs the export before its encoder runs. Run by
// hand, e.g. --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <memory>

#include "project/builtin_project.h"
#include "playback/demo_run.h"
#include "render/frame.h"
#include "render/hidden_gl_context.h"

namespace {

using namespace zf;

constexpr Vector2i size{1280, 720};
constexpr int fps = 60;
constexpr long firstFrame = 60 * fps, frames = 6 * fps;

struct Production {
    Production()
    {
        DemoSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        settings.aspectRatio = 16.0f / 9.0f;
        run = std::make_unique<DemoRun>(
            openRunInputs(builtinProjectFile(builtinProjectBlob()), ZF_MUSIC, AudioStream::Clock::Virtual), settings);
    }
    double next() { return static_cast<double>(firstFrame + (k++ % frames)) / fps; }

    HiddenGlContext gl;
    std::unique_ptr<DemoRun> run;
    long k = 0;
};

Production& production()
{
    static Production p;
    return p;
}

void BM_TimedRunFrame(benchmark::State& state)
{
    Production& p = production();
    OffscreenFramebuffer screen(size);
    setScreenFramebuffer(screen.name());
    glViewport(0, 0, size.x, size.y);
    setInitialFrameState();
    for (auto _ : state) {
        const std::optional<float> t = p.run->frameAt(p.next());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        p.run->drawFrame(*t);
        glFinish();
    }
    setScreenFramebuffer(0);
}
BENCHMARK(BM_TimedRunFrame)->Unit(benchmark::kMillisecond)->Iterations(frames)->UseRealTime();

void BM_ExportFrame(benchmark::State& state)
{
    Production& p = production();
    for (auto _ : state) {
        PixelImage frame = p.run->renderFrameAt(p.next(), size);
        benchmark::DoNotOptimize(frame.pixels());
    }
}
BENCHMARK(BM_ExportFrame)->Unit(benchmark::kMillisecond)->Iterations(frames)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
