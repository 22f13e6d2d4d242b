#include "shell/startup.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "graph/blob_reader.h"
#include "playback/playback.h"
#include "project/builtin_project.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"

namespace zf {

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

std::vector<std::uint8_t> projectBlob(const CommandLine& options)
{
    if (options.projectFile.empty()) {
        const std::span<const std::uint8_t> blob = builtinProjectBlob();
        return {blob.begin(), blob.end()};
    }
    std::ifstream in(options.projectFile, std::ios::binary);
    if (!in)
        throw std::runtime_error(options.projectFile + ": cannot read the project: " + std::strerror(errno));
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (looksLikeBlob(bytes))
        return bytes;
    return compileProject(std::string(bytes.begin(), bytes.end()), options.projectFile).blob;
}

namespace {

// The steps after the dialog; each failure is one message and exit status 1.
int play(const CommandLine& options, DemoSettings settings, StartupPlatform& platform)
{
    std::vector<std::uint8_t> blob;
    try {
        blob = projectBlob(options);
    } catch (const std::exception& e) {
        platform.showError(e.what());
        return 1;
    }
    // The music is decoded before anything opens, so that a missing file is said at once.
    std::unique_ptr<AudioStream> music;
    try {
        music = platform.openMusic(findMusicFile(options.musicFile.empty() ? "zu_lamo.mp3" : options.musicFile));
    } catch (const AudioError& e) {
        platform.showError(e.what());
        return 1;
    }

    try {
        platform.openWindow(settings);
    } catch (const WindowError& e) {
        platform.showError(e.what());
        return 1;
    }
    if (const std::string missing = platform.missingGlRequirements(); !missing.empty()) {
        platform.showError("zentrofalk needs " + missing + " of the OpenGL driver.");
        platform.closeWindow();
        return 1;
    }
    settings.vertexTextures = platform.maxVertexTextureUnits() > 0;
    if (!settings.vertexTextures) {
        platform.showError(noVertexTexturesMessage);
        platform.closeWindow();
        return 1;
    }

    std::unique_ptr<Playback> playback;
    try {
        playback = std::make_unique<Playback>(platform.loadProject(blob, settings), settings);
    } catch (const BlobError& e) {
        platform.showError(std::string(options.projectFile.empty() ? "the built-in project" : options.projectFile) +
                           ": " + e.what());
        return 1;
    }
    music->setPosition(music->secondsToBytes(0.0));
    playback->attachMusic(*music);
    try {
        platform.runFrameLoop(*playback, *music);
    } catch (const AudioError& e) {
        platform.showError(e.what());
        return 1;
    }
    music->stop();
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
        if (!options.noDialog && !platform.runSetupDialog(settings))
            return 0;
    } catch (const WindowError& e) {
        platform.showError(e.what());
        return 1;
    }
    return play(options, settings, platform);
}

} // namespace zf
