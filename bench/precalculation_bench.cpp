// Precalculation: loading a project and executing every root at time 0, with a hidden GL
// context, on one thread and on two, with the bitmaps, meshes and splines computed as
// jobs on the scheduler (parallel 1) or pulled by the roots on the main thread (parallel 0).
// The production is mostly GL work (its render targets and first draws); the texture chain
// is all CPU work. Run by hand, e.g.
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graph/task_scheduler.h"
#include "project/builtin_project.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "render/hidden_gl_context.h"

namespace {

using namespace zf;

HiddenGlContext& gl()
{
    static HiddenGlContext context;
    return context;
}

const std::vector<std::uint8_t>& textureChain()
{
    static const std::vector<std::uint8_t> blob = [] {
        const std::string path = ZF_SOURCE_DIR "/projects/texture_chain.zfp";
        std::ifstream in(path, std::ios::binary);
        return compileProject(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), path)
            .blob;
    }();
    return blob;
}

void precalculate(benchmark::State& state, std::span<const std::uint8_t> blob)
{
    gl();
    setWorkerThreads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ProjectLoader loader(blob, DemoSettings{});
        loader.setParallelPrecalculation(state.range(1) != 0);
        loader.buildProject();
        glFinish();
    }
    setWorkerThreads(0);
}

void BM_PrecalculateProduction(benchmark::State& state) { precalculate(state, builtinProjectBlob()); }
void BM_PrecalculateTextureChain(benchmark::State& state) { precalculate(state, textureChain()); }

BENCHMARK(BM_PrecalculateProduction)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"threads", "parallel"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PrecalculateTextureChain)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"threads", "parallel"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
