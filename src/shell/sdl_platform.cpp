/*
 * Answers the start-up sequence's requests with SDL and OpenGL. The setup dialog brings video up
 * and down for itself. The demo window is separate: openWindow creates it, closeWindow destroys
 * it, and both loadProject and runFrameLoop dereference it, so they may only run in between. While
 * loading, control comes back here through the loader's callback.
 */
#include "shell/sdl_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "graph/printable_text.h"
#include "project/project_loader.h"
#include "render/gl.h"
#include "render/gl_extensions.h"
#include "shell/error_message.h"
#include "shell/frame_loop.h"
#include "platform/audio_stream.h"
#include "shell/setup_dialog_view.h"
#include "shell/progress_display.h"

namespace zf {

bool SdlPlatform::cpuHasSse2() { return __builtin_cpu_supports("sse") && __builtin_cpu_supports("sse2"); }

bool SdlPlatform::runSetupDialog(DemoSettings& settings)
{
    // Video must be up before the model is built: the model starts in full screen and asks for the
    // display modes in its constructor.
    initVisibleVideo();
    SetupDialogModel model(displayModes);
    // Presets from the command line, as if chosen in the dialog.
    model.setFullScreen(settings.fullScreen);
    // Read after setFullScreen, which may have rebuilt the list. A preset size that is not listed
    // leaves the model's own selection.
    const std::vector<SetupDialogModel::Size>& sizes = model.resolutions();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == SetupDialogModel::Size{settings.width, settings.height})
            model.selectResolution(static_cast<int>(i));
    // Finds the index of an equal value, else keeps the current index. Aspects are floats compared
    // exactly, so 1.6f finds index 3, while 1.5f changes nothing.
    auto pick = [](const auto& values, auto value, int fallback) {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return static_cast<int>(i);
        return fallback;
    };
    model.selectSampling(pick(SetupDialogModel::sampleCounts(), settings.samples, model.samplingIndex()));
    model.selectQuality(pick(SetupDialogModel::qualityLevels(), settings.quality, model.qualityIndex()));
    model.selectAspect(pick(SetupDialogModel::aspectRatios(), settings.aspectRatio, model.aspectIndex()));
    model.setMsLinear(settings.msLinear);

    const bool start = runSetupDialogWindow(model);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // On exit the caller's settings stay as they were.
    if (start)
        settings = model.result();
    return start;
}

std::unique_ptr<AudioStream> SdlPlatform::openMusic(const std::string& path)
{
    return AudioStream::open(path, AudioStream::Clock::Device);
}

void SdlPlatform::openWindow(const DemoSettings& settings) { window_ = std::make_unique<DemoWindow>(settings); }

std::string SdlPlatform::missingGlRequirements() { return zf::missingGlRequirements(); }

int SdlPlatform::maxVertexTextureUnits()
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &units);
    return units;
}

void SdlPlatform::closeWindow() { window_.reset(); }

void SdlPlatform::showError(const std::string& message)
{
    printError(message);
    // Tests and scripts read stderr; a box would wait for a click that never comes.
    if (!std::getenv("ZF_NO_MESSAGE_BOX"))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", printableText(message).c_str(), nullptr);
}

std::unique_ptr<Project> SdlPlatform::loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings)
{
    DemoWindow& window = *window_;
    // Runs inside buildProject, so the exception thrown for a closed window unwinds the whole load
    // and reaches the caller of loadProject.
    ProjectLoader loader(blob, settings, [&window](const ProjectLoader& l) {
        if (!window.pumpMessages())
            throw QuitRequested{};
        drawProgressFrame(l);
        window.present();
    });
    loader.buildProject();
    // Replaces the last progress picture with black before the project is handed over.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    window.present();
    return loader.takeProject();
}

void SdlPlatform::runFrameLoop(DemoRun& run)
{
    window_->setVsync(vsync_);
    zf::runFrameLoop(*window_, run);
}

} // namespace zf
