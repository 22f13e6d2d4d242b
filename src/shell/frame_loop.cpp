/*
 * Paces drawing by the music instead of a timer: its playing position becomes seconds, the run
 * turns those into a frame time, and that frame is drawn and presented. Warming up comes before
 * the music starts, so it costs no playing time.
 */
#include "shell/frame_loop.h"

#include <chrono>
#include <thread>

#include "playback/demo_run.h"
#include "render/frame.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"

namespace zf {

namespace {

// Playback that has not begun by then never will: a broken output, not a slow one.
constexpr auto playbackStartLimit = std::chrono::seconds(5);

void waitForPlayback(DemoWindow& window, AudioStream& music)
{
    const auto giveUp = std::chrono::steady_clock::now() + playbackStartLimit;
    while (!music.isActive()) {
        if (std::chrono::steady_clock::now() > giveUp)
            throw AudioError("the music did not start playing within 5 seconds");
        // Messages are pumped here too, so a quit during the wait returns early and without an
        // error.
        if (!window.pumpMessages())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void runFrameLoop(DemoWindow& window, DemoRun& run)
{
    // The run must have music, as the whole loop is timed by it.
    AudioStream& music = *run.music();
    setInitialFrameState();
    run.warmUp();
    music.play();
    waitForPlayback(window, music);
    while (music.isActive() && window.pumpMessages()) {
        const std::optional<float> t = run.frameAt(music.bytesToSeconds(music.position()));
        if (!t)
            break;
        run.drawFrame(*t);
        window.present();
    }
}

} // namespace zf
