// zentrofalk: the demo. Options are listed by --help; without any it shows the setup dialog
// and plays in full screen.

#include <cstdio>
#include <string>

#include "platform/audio_stream.h"
#include "render/gl_debug.h"
#include "shell/bundled_fonts.h"
#include "shell/command_line.h"
#include "shell/error_message.h"
#include "shell/sdl_platform.h"
#include "shell/dev_player.h"
#include "shell/editor_keys.h"
#include "shell/screenshot.h"
#include "export/video_export.h"
#include "shell/startup.h"
#include "shell/timed_run.h"
#include "zf_version.h"

namespace {

// What the studio opens when it is not given a project (the desktop entry without a file).
constexpr const char* showcaseName = "scene_showcase.zfp";

int run(const zf::CommandLine& options)
{
    if (options.screenshotTime)
        return zf::takeScreenshot(options, zf::fetchEditorKeys);
    if (options.timedemo)
        return zf::runTimedDemo(options, zf::fetchEditorKeys);
    if (!options.renderFile.empty())
        return zf::renderVideo(options);
    if (options.dev)
        return zf::runDevPlayer(options);
    zf::SdlPlatform platform(options.vsync);
    return zf::runStartup(options, platform);
}

} // namespace

int main(int argc, char** argv)
{
    zf::CommandLine options;
    try {
        options = zf::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const zf::CommandLineError& e) {
        zf::printError(std::string(e.what()) + " (see zentrofalk --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(zf::commandLineHelp(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("zentrofalk " ZF_VERSION);
        return 0;
    }
    // The showcase is one of the program's data files, looked for as its music is.
    if (options.studio && options.projectFile.empty())
        options.projectFile = zf::findMusicFile(showcaseName);
    zf::useBundledFonts();
    zf::setGlDebug(options.glDebug);
    const int status = run(options);
    if (options.glDebug)
        std::fprintf(stderr, "%s\n", zf::glDebugSummary().c_str());
    return status;
}
