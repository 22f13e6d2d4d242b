#include "shell/frame_loop.h"

#include <chrono>
#include <thread>

#include "playback/playback.h"
#include "render/frame.h"
#include "playback/frame_clock.h"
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
        window.pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void runFrameLoop(DemoWindow& window, Playback& playback, AudioStream& music)
{
    setInitialFrameState();
    playback.warmUp();
    music.play();
    waitForPlayback(window, music);
    while (music.isActive()) {
        window.pumpMessages();
        playback.applyMusic();
        const int ms = frameMilliseconds(music.bytesToSeconds(music.position()));
        if (pastEnd(ms))
            break;
        playback.drawFrame(frameTime(ms));
        window.present();
    }
}

} // namespace zf
