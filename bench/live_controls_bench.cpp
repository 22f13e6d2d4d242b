// What live control costs a frame: the session's step with no messages, and with a flood of
// OSC messages at 10 000 a second (167 in a frame of 60 Hz) sent on this machine, read, taken
// and applied to the running graph; and how long a message takes from its send to the value
// the graph plays. Run under a display (xvfb-run) like the studio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "platform/osc_packet.h"
#include "studio/edit_session.h"
#include "support/session_on_file.h"

namespace zf {
namespace {

struct LiveSession {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "zf_live_bench";
    std::unique_ptr<DemoRun> run;
    std::unique_ptr<EditSession> session;
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};

    LiveSession()
    {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "live.zfp").string();
        std::ofstream(path) << "graph\n  level: FloatOperator\n    value = control \"volume\"\n"
                               "timeline\n  track\n    clip level from 0 to 20\n"
                               "controls\n  volume = osc \"/volume\" range 0 8 smooth 50\n";
        test::SessionOnFile opened(path);
        run = std::move(opened.run);
        session = std::move(opened.session);
        session->listenOsc({"127.0.0.1", 0});
        to.sin_family = AF_INET;
        to.sin_port = htons(session->oscPort());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~LiveSession()
    {
        ::close(fd);
        std::filesystem::remove_all(dir);
    }
    void send(double position)
    {
        const std::vector<std::uint8_t> bytes = oscMessageBytes("/volume", {OscArgument{'f', 0, position, {}, 0}});
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    float played()
    {
        return static_cast<FloatOperator*>(run->project().items[1])->getValue();
    }
};

void BM_FrameStepWithoutMessages(benchmark::State& state)
{
    LiveSession live;
    for (auto _ : state)
        live.session->advance(1.0 / 60);
}
BENCHMARK(BM_FrameStepWithoutMessages)->Unit(benchmark::kMicrosecond);

// The sends are outside the timing: what a frame pays is reading and applying them.
void BM_FrameStepWith167Messages(benchmark::State& state)
{
    LiveSession live;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int m = 0; m < 167; ++m)
            live.send((++i % 100) / 100.0);
        state.ResumeTiming();
        live.session->advance(1.0 / 60);
    }
}
BENCHMARK(BM_FrameStepWith167Messages)->Unit(benchmark::kMicrosecond);

// From the send to the value the graph plays, in one step.
void BM_MessageToPlayedValue(benchmark::State& state)
{
    LiveSession live;
    int i = 0;
    for (auto _ : state) {
        const double position = (++i % 2) ? 0.25 : 0.75;
        live.send(position);
        live.session->advance(1.0); // a long frame: the filter lands
        live.run->setTimeAt(1);
        benchmark::DoNotOptimize(live.played());
    }
}
BENCHMARK(BM_MessageToPlayedValue)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zf

BENCHMARK_MAIN();
