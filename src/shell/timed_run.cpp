#include "shell/timed_run.h"

#include <chrono>
#include <cstdio>

#include "platform/audio_stream.h"
#include "playback/allocation_count.h"
#include "playback/frame_clock.h"
#include "playback/frame_profile.h"
#include "playback/frame_statistics.h"
#include "playback/playback.h"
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

// Frame k at k / fps seconds until the music or the demo ends, each waited for with glFinish,
// and profiled when there is a profile.
std::vector<FrameSample> drawEveryFrame(Playback& playback, AudioStream& music, int fps, Vector2i size,
                                        FrameProfile* profile = nullptr)
{
    OffscreenFramebuffer screen(size);
    setScreenFramebuffer(screen.name());
    glViewport(0, 0, size.x, size.y);
    setInitialFrameState();
    playback.warmUp();
    music.play();
    const double musicEnd = music.bytesToSeconds(music.length());
    std::vector<FrameSample> frames;
    for (long k = 0;; ++k) {
        const double t = static_cast<double>(k) / fps;
        if (t >= musicEnd)
            break;
        music.setPosition(music.secondsToBytes(t));
        const int ms = frameMilliseconds(music.bytesToSeconds(music.position()));
        if (pastEnd(ms))
            break;
        if (profile)
            profile->beginFrame(t);
        const Clock::time_point start = Clock::now();
        const std::uint64_t allocationsBefore = heapAllocations();
        playback.applyMusic();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        playback.drawFrame(frameTime(ms));
        glFinish();
        if (profile)
            profile->endFrame();
        const double allocations = static_cast<double>(heapAllocations() - allocationsBefore);
        frames.push_back({frameTime(ms), millisecondsSince(start), allocations});
    }
    setScreenFramebuffer(0);
    return frames;
}

} // namespace

int runTimedDemo(const CommandLine& options)
{
    DemoSettings preset = presetSettings(options);
    preset.width = options.width.value_or(640);
    preset.height = options.height.value_or(480);
    return runOffscreen(options, preset,
                        [&](std::span<const std::uint8_t> blob, AudioStream& music, const DemoSettings& settings) {
                            std::vector<FrameSample> frames;
                            std::string profileReport;
                            double precalculation = 0;
                            {
                                const Clock::time_point start = Clock::now();
                                Playback playback(blob, settings);
                                glFinish();
                                precalculation = millisecondsSince(start);
                                playback.attachMusic(music);
                                const Vector2i size{settings.width, settings.height};
                                frames = drawEveryFrame(playback, music, options.fps, size);
                                if (options.profile) {
                                    FrameProfile profile(playback.project(), builtinTempoMap());
                                    drawEveryFrame(playback, music, options.fps, size, &profile);
                                    profileReport = profile.report();
                                }
                            }
                            const std::vector<FrameSummary> summaries = summariseBySection(frames, builtinTempoMap());
                            const std::string report = options.json ? formatSummaryJson(summaries, precalculation)
                                                                    : formatSummaryText(summaries, precalculation);
                            std::fputs(report.c_str(), stdout);
                            std::fputs(profileReport.c_str(), stdout);
                        });
}

} // namespace zf
