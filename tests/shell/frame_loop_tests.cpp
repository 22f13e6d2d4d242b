// The program's frame loop in a real window: Escape ends it at once, and the program then
// leaves through the same path as at the demo's end (the run and the window released in
// order, checked for leaks by make asan).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

#include "platform/audio_test_files.h"
#include "platform/demo_window.h"
#include "playback/demo_run.h"
#include "project/compiler_fixture.h"
#include "shell/frame_loop.h"

namespace zf {
namespace {

TEST(FrameLoop, EscapeEndsTheLoopAtOnce)
{
    test::AudioTestFiles files;
    DemoSettings settings;
    settings.fullScreen = false;
    settings.width = 64;
    settings.height = 48;
    std::unique_ptr<DemoWindow> window;
    try {
        window = std::make_unique<DemoWindow>(settings);
    } catch (const WindowError& e) {
        GTEST_SKIP() << e.what();
    }
    ProjectFile file;
    file.blob = test::compileSource(
        test::projectSource("  a: FloatOperator\n", "timeline\n  track\n    clip a from 0 to 100\n"));
    {
        DemoRun run(openRunInputs(std::move(file), files.track("ten.mp3", 10.0), AudioStream::Clock::Device),
                    settings);
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&escape), 1) << SDL_GetError();
        const auto start = std::chrono::steady_clock::now();
        runFrameLoop(*window, run);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "ten seconds of music";
        EXPECT_TRUE(window->quitRequested());
        run.music()->stop();
    }
    window.reset();
}

} // namespace
} // namespace zf
