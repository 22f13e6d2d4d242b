// zentrofalk: the demo. Options are listed by --help; without any it shows the setup dialog
// and plays in full screen.

#include "platform/audio_stream.h"
#include "shell/program_main.h"
#include "shell/sdl_platform.h"
#include "studio_view/studio.h"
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
        return zf::runStudio(options);
    zf::SdlPlatform platform(options.vsync);
    return zf::runStartup(options, platform);
}

} // namespace

int main(int argc, char** argv)
{
    return zf::programMain(argc, argv, zf::Program::Full, "zentrofalk " ZF_VERSION, [](zf::CommandLine& options) {
        // The showcase is one of the program's data files, looked for as its music is.
        if (options.studio && options.projectFile.empty())
            options.projectFile = zf::findMusicFile(showcaseName);
        return run(options);
    });
}
