/*
 * Renders a single frame through the off-screen runner, at the command line's size or the default
 * one, and saves it as a PNG.
 */
#include "shell/screenshot.h"

#include "bitmap/png_file.h"
#include "shell/offscreen_run.h"
#include "shell/startup.h"

namespace zf {

int takeScreenshot(const CommandLine& options, const PrepareRun& prepare)
{
    const DemoSettings defaults;
    return runOffscreen(options, outputSettings(options, defaults.width, defaults.height), [&](RunInputs inputs, const DemoSettings& settings) {
        PixelImage frame;
        {
            DemoRun run(std::move(inputs), settings);
            if (prepare)
                prepare(run, options);
            // The time is dereferenced unchecked, so it must be set before this is called.
            frame = run.renderFrameAt(*options.screenshotTime, {settings.width, settings.height});
        }
        writePng(frame, options.screenshotFile);
    });
}

} // namespace zf
