/*
 * Takes the program from the command line to the exit status. The options become settings, the
 * dialog may change them, and play() then gathers the inputs, opens the window, checks the GL,
 * loads the project and runs the frames. A stage that fails shows its message and ends with 1;
 * leaving the dialog or quitting during the load ends with 0. All system access goes through the
 * platform object.
 */
#include "shell/startup.h"

#include "graph/blob_reader.h"
#include "playback/demo_run.h"
#include "project/builtin_project.h"
#include "project/project_loader.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"

namespace zf {

// An option that was not given keeps the default of DemoSettings, except full screen, which
// follows the windowed switch alone.
DemoSettings presetSettings(const CommandLine& options)
{
    DemoSettings s;
    s.fullScreen = !options.windowed;
    s.width = options.width.value_or(s.width);
    s.height = options.height.value_or(s.height);
    s.samples = options.samples.value_or(s.samples);
    s.quality = options.quality.value_or(s.quality);
    s.aspectRatio = options.aspect.value_or(s.aspectRatio);
    s.msLinear = options.msLinear.value_or(s.msLinear);
    return s;
}

DemoSettings outputSettings(const CommandLine& options, int defaultWidth, int defaultHeight)
{
    DemoSettings s = presetSettings(options);
    // Overwrites the size from the presets, since the caller's default may differ from the
    // dialog's.
    s.width = options.width.value_or(defaultWidth);
    s.height = options.height.value_or(defaultHeight);
    // 1920 x 1080 without an aspect option gives 1.778. The height test avoids a division by zero.
    if (!options.aspect && s.height > 0)
        s.aspectRatio = static_cast<float>(s.width) / static_cast<float>(s.height);
    return s;
}

ProjectFile projectFileFor(const CommandLine& options)
{
    return options.projectFile.empty() ? builtinProjectFile(builtinProjectBlob()) : readProjectFile(options.projectFile);
}

namespace {

// The steps after the dialog; each failure is one message and exit status 1.
int play(const CommandLine& options, DemoSettings settings, StartupPlatform& platform)
{
    // The project and the music are read before anything opens, so that a missing file is
    // said at once.
    RunInputs inputs;
    try {
        inputs.project = projectFileFor(options);
        inputs.musicPath = musicPath(options.musicFile);
        inputs.clock = AudioStream::Clock::Device;
        inputs.music = platform.openMusic(inputs.musicPath);
    } catch (const std::exception& e) {
        platform.showError(e.what());
        return 1;
    }

    try {
        platform.openWindow(settings);
    } catch (const WindowError& e) {
        platform.showError(e.what());
        return 1;
    }
    const std::string missing = platform.missingGlRequirements();
    // The units are only asked for when nothing is missing; otherwise 0 is passed along with the
    // missing list.
    const int vertexUnits = missing.empty() ? platform.maxVertexTextureUnits() : 0;
    if (const std::string problem = glRequirementsProblem(missing, vertexUnits); !problem.empty()) {
        platform.showError(problem);
        platform.closeWindow();
        return 1;
    }
    // Set only once the checks have passed, and before the load, which receives these settings.
    settings.vertexTextures = true;

    std::unique_ptr<Project> project;
    try {
        // The loader reads the blob held by `inputs`, and the error message needs its name, so
        // `inputs` is moved into the run only after the load.
        project = platform.loadProject(inputs.project.blob, settings);
    } catch (const BlobError& e) {
        platform.showError(inputs.project.name() + ": " + e.what());
        return 1;
    } catch (const QuitRequested&) {
        return 0; // Escape while loading
    }
    DemoRun run(std::move(inputs), std::move(project), settings);
    try {
        platform.runFrameLoop(run);
    } catch (const AudioError& e) {
        platform.showError(e.what());
        return 1;
    }
    run.music()->stop();
    return 0;
}

} // namespace

int runStartup(const CommandLine& options, StartupPlatform& platform)
{
    if (!platform.cpuHasSse2()) {
        platform.showError(noSse2Message);
        return 1;
    }
    DemoSettings settings = presetSettings(options);
    try {
        // The dialog edits `settings` in place. With noDialog the presets go to play() unchanged.
        if (!options.noDialog && !platform.runSetupDialog(settings))
            return 0;
    } catch (const WindowError& e) {
        platform.showError(e.what());
        return 1;
    }
    return play(options, settings, platform);
}

} // namespace zf
