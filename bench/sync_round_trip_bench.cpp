// From a key typed in a sync editor to the picture: the test editor sends SET_KEY, the studio's
// loop polls the link once a frame before drawing. BM_KeyToGraph polls without pause (the
// time from the editor's write to the curve changed: loopback and applying the key);
// BM_KeyToFrame paces the loop at 60 frames a second, with the key sent at a random point of
// a frame, and counts the frames drawn until one shows it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "playback/sync_link.h"
#include "project/sync/sync_protocol.h"
#include "support/test_sync_editor.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Studio {
    fs::path folder = fs::temp_directory_path() / "zf_sync_bench";
    test::TestSyncEditor editor;
    std::unique_ptr<DemoRun> run;
    std::unique_ptr<SyncLink> link;
    FloatOperator* value = nullptr;

    Studio()
    {
        fs::create_directories(folder);
        std::ofstream(folder / "main.zfp") << "graph\n  out: FloatOperator\n    value = sync \"camera:z\"\n"
                                              "timeline\n  track\n    clip out from 0 to 20\n";
        run = std::make_unique<DemoRun>(
            RunInputs{readProjectFile((folder / "main.zfp").string()), nullptr, "", AudioStream::Clock::Virtual},
            DemoSettings{});
        link = std::make_unique<SyncLink>(*run, SyncAddress{"127.0.0.1", editor.port()});
        while (!link->client().connected())
            link->poll();
        value = static_cast<FloatOperator*>(run->project().items[1]);
        run->project().context->setTime(1.0f);
    }
    ~Studio() { fs::remove_all(folder); }
};

void BM_KeyToGraph(benchmark::State& state)
{
    Studio studio;
    float next = 1.0f;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        studio.editor.send(sync::setKeyMessage(0, {0, next, sync::Interpolation::Step}));
        while (studio.value->getValue() != next)
            studio.link->poll();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
        next += 1.0f;
    }
}
BENCHMARK(BM_KeyToGraph)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_KeyToFrame(benchmark::State& state)
{
    Studio studio;
    const auto frame = std::chrono::microseconds(16667);
    std::mt19937 random(7);
    float next = 1.0f;
    double frames = 0;
    for (auto _ : state) {
        Clock::time_point tick = Clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 16667));
        studio.editor.send(sync::setKeyMessage(0, {0, next, sync::Interpolation::Step}));
        // Frames start on the tick: poll, then draw what the graph holds.
        int drawn = 0;
        for (bool shown = false; !shown;) {
            tick += frame;
            std::this_thread::sleep_until(tick);
            studio.link->poll();
            shown = studio.value->getValue() == next;
            ++drawn;
        }
        frames += drawn;
        next += 1.0f;
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyToFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
} // namespace zf

BENCHMARK_MAIN();
