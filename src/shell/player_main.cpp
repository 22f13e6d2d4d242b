// zentrofalk-player: the demo as a release carries it. It plays (the setup dialog, then full
// screen or a window), takes screenshots and timed runs; the studio, the video export and
// the sync editor's link are the full program's.

#include <cstdio>
#include <string>

#include "render/gl_debug.h"
#include "shell/bundled_fonts.h"
#include "shell/command_line.h"
#include "shell/error_message.h"
#include "shell/screenshot.h"
#include "shell/sdl_platform.h"
#include "shell/startup.h"
#include "shell/timed_run.h"
#include "zf_version.h"

namespace {

int run(const zf::CommandLine& options)
{
    if (options.screenshotTime)
        return zf::takeScreenshot(options);
    if (options.timedemo)
        return zf::runTimedDemo(options);
    zf::SdlPlatform platform(options.vsync);
    return zf::runStartup(options, platform);
}

} // namespace

int main(int argc, char** argv)
{
    zf::CommandLine options;
    try {
        options = zf::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), zf::Program::Player);
    } catch (const zf::CommandLineError& e) {
        zf::printError(std::string(e.what()) + " (see zentrofalk-player --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(zf::commandLineHelp(zf::Program::Player), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("zentrofalk-player " ZF_VERSION);
        return 0;
    }
    zf::useBundledFonts();
    zf::setGlDebug(options.glDebug);
    const int status = run(options);
    if (options.glDebug)
        std::fprintf(stderr, "%s\n", zf::glDebugSummary().c_str());
    return status;
}
