#include "shell/screenshot.h"

#include "bitmap/png_file.h"
#include "playback/playback.h"
#include "shell/offscreen_run.h"
#include "shell/startup.h"

namespace zf {

int takeScreenshot(const CommandLine& options)
{
    return runOffscreen(options, presetSettings(options),
                        [&](std::span<const std::uint8_t> blob, AudioStream& music, const DemoSettings& settings) {
                            PixelImage frame;
                            {
                                Playback playback(blob, settings);
                                // Every callback up to the time runs, the last one leaving the newest samples.
                                playback.attachMusic(music);
                                frame = playback.renderFrameAt(music, *options.screenshotTime,
                                                               {settings.width, settings.height});
                            }
                            writePng(frame, options.screenshotFile);
                        });
}

} // namespace zf
