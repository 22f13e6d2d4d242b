// zentrofalk-player: the demo as a release carries it. It plays (the setup dialog, then full
// screen or a window), takes screenshots and timed runs; the studio, the video export and
// the sync editor's link are the full program's.

#include "shell/program_main.h"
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
    return zf::programMain(argc, argv, zf::Program::Player, "zentrofalk-player " ZF_VERSION, run);
}
