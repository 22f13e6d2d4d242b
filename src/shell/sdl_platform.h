#pragma once
// The start-up sequence's platform in the program: SDL2 for the window, dialog and sound,
// OpenGL through libepoxy.

#include <memory>

#include "platform/demo_window.h"
#include "shell/startup.h"

namespace zf {

class SdlPlatform : public StartupPlatform {
public:
    explicit SdlPlatform(bool vsync) : vsync_(vsync) {}
    bool cpuHasSse2() override;
    bool runSetupDialog(DemoSettings& settings) override;
    std::unique_ptr<AudioStream> openMusic(const std::string& path) override;
    void openWindow(const DemoSettings& settings) override;
    std::string missingGlRequirements() override;
    int maxVertexTextureUnits() override;
    void closeWindow() override;
    void showError(const std::string& message) override;
    std::unique_ptr<Project> loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings) override;
    void runFrameLoop(DemoRun& run) override;

private:
    bool vsync_;
    std::unique_ptr<DemoWindow> window_;
};

} // namespace zf
