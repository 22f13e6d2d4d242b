/*
 * Plays the demo off-screen from start to end, timing its construction and each frame, and prints
 * a summary by section. The frames are drawn by one loop that runs once plain for the figures and,
 * when a profile is asked for, a second time with the profiler attached, so that the profiler's
 * own cost stays out of the reported times.
 */
#include "shell/timed_run.h"

#include <chrono>
#include <cstdio>

#include "playback/allocation_count.h"
#include "playback/demo_run.h"
#include "playback/frame_profile.h"
#include "playback/frame_statistics.h"
#include "project/text_format/tempo_map.h"
#include "render/active_render_target.h"
#include "render/frame.h"
#include "shell/offscreen_run.h"
#include "shell/startup.h"

namespace zf {

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Frame k at k / fps seconds until the run ends, each waited for with glFinish, and profiled
// when there is a profile.
std::vector<FrameSample> drawEveryFrame(DemoRun& run, int fps, Vector2i size, FrameProfile* profile = nullptr)
{
    OffscreenFramebuffer screen(size);
    // Whatever draws to the screen framebuffer now lands in this one. It is set back to 0 at the
    // end, before the local framebuffer is destroyed.
    setScreenFramebuffer(screen.name());
    glViewport(0, 0, size.x, size.y);
    setInitialFrameState();
    // Warmed up before the loop, so this work is not charged to the first frame.
    run.warmUp();
    std::vector<FrameSample> frames;
    for (long k = 0;; ++k) {
        // Computed from k rather than summed, so rounding errors do not build up: frame 90 at 60
        // fps is at 1.5 s.
        const double seconds = static_cast<double>(k) / fps;
        const Clock::time_point start = Clock::now();
        const std::uint64_t allocationsBefore = heapAllocations();
        // Inside the measured span, so its time and allocations count towards the frame. An empty
        // answer ends the loop without a sample.
        const std::optional<float> t = run.frameAt(seconds);
        if (!t)
            break;
        if (profile)
            profile->beginFrame(seconds);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        run.drawFrame(*t);
        // Without this wait the clock would show only how long the commands took to issue, not to
        // draw.
        glFinish();
        if (profile)
            profile->endFrame();
        // Read before the sample is stored, since growing the vector allocates too and would be
        // counted.
        const double allocations = static_cast<double>(heapAllocations() - allocationsBefore);
        frames.push_back({*t, millisecondsSince(start), allocations});
    }
    setScreenFramebuffer(0);
    return frames;
}

} // namespace

int runTimedDemo(const CommandLine& options, const PrepareRun& prepare)
{
    return runOffscreen(options, outputSettings(options, 640, 480), [&](RunInputs inputs, const DemoSettings& settings) {
                            std::vector<FrameSample> frames;
                            std::string profileReport;
                            double precalculation = 0;
                            {
                                const Clock::time_point start = Clock::now();
                                DemoRun run(std::move(inputs), settings);
                                // Waits for GL work the constructor queued, so it counts as
                                // precalculation and does not slow the first frame.
                                glFinish();
                                precalculation = millisecondsSince(start);
                                // Called after the precalculation time is taken, so it adds
                                // nothing to it.
                                if (prepare)
                                    prepare(run, options);
                                const Vector2i size{settings.width, settings.height};
                                frames = drawEveryFrame(run, options.fps, size);
                                if (options.profile) {
                                    FrameProfile profile(run.project(), builtinTempoMap());
                                    // The samples of this pass are dropped; only the profile's
                                    // report is kept.
                                    drawEveryFrame(run, options.fps, size, &profile);
                                    profileReport = profile.report();
                                }
                            }
                            // The run has been destroyed by now, so the reports draw on the
                            // collected samples and text alone.
                            const std::vector<FrameSummary> summaries = summariseBySection(frames, builtinTempoMap());
                            const std::string report = options.json ? formatSummaryJson(summaries, precalculation)
                                                                    : formatSummaryText(summaries, precalculation);
                            std::fputs(report.c_str(), stdout);
                            // Empty without a profile, and then prints nothing.
                            std::fputs(profileReport.c_str(), stdout);
                        });
}

} // namespace zf
