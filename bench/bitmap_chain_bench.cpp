// The texture chain of projects/texture_chain.zfp (twenty bitmap operators at 512 x 512)
// generated from scratch, on one thread and on two: what precalculation spends on a texture
// of that kind. Run by hand, e.g. --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "bitmap/bitmap_operator.h"
#include "bitmap/parallel.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"

namespace {

using namespace zf;

std::unique_ptr<Project> loadChain()
{
    const std::string path = ZF_SOURCE_DIR "/projects/texture_chain.zfp";
    std::ifstream in(path, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::uint8_t> blob = compileProject(source, path).blob;
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject(false);
    return loader.takeProject();
}

// Every image of the chain made again: the generators without inputs are invalidated, which
// reaches every operator above them, and the roots are pulled.
void BM_TextureChain(benchmark::State& state)
{
    setWorkerThreads(static_cast<int>(state.range(0)));
    const std::unique_ptr<Project> project = loadChain();
    std::vector<Operator*> generators;
    for (const auto& op : project->operators)
        if (asBitmapOperator(op.get()) && op->inputs.empty())
            generators.push_back(op.get());
    for (auto _ : state) {
        for (Operator* op : generators)
            op->invalidate();
        for (Operator* root : project->roots)
            if (root->isDirty())
                root->execute();
    }
    state.counters["generators"] = static_cast<double>(generators.size());
}
BENCHMARK(BM_TextureChain)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
