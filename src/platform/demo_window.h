#pragma once
// The output window and its OpenGL context: full screen with a display-mode change, or a
// window of the chosen size; double-buffered RGBA with depth 24 and stencil 8, multisampled
// with 4 samples where the driver offers them, else 2, else none.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "project/demo_settings.h"
#include "render/render_context.h"

struct SDL_Window;
union SDL_Event;

namespace zf {

struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr const char* windowTitle = "Quarn::4::Zentrofalk";

// Starts SDL's video for a window someone will see. Without an X or Wayland display only the
// console's display (KMS/DRM) is tried, rather than SDL's off-screen driver, which would play
// the demo to nobody; throws WindowError saying there is no display.
void initVisibleVideo();

class DemoWindow {
public:
    // Opens the window and makes its context current; throws WindowError saying why not.
    explicit DemoWindow(const DemoSettings& settings);
    ~DemoWindow(); // restores the desktop's display mode
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    // Handles the window's events. Escape or closing the window ends the program at once;
    // every other event is handed to the event handler, when there is one.
    void pumpMessages();
    void setEventHandler(std::function<void(const SDL_Event&)> handler) { onEvent_ = std::move(handler); }
    // For what draws over the demo in the same window (the developer player's overlay).
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    void present();
    // Whether present waits for the display (progress frames do not, playback does).
    void setVsync(bool on);
    int sampleCount() const { return samples_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int samples_ = 0;
    std::function<void(const SDL_Event&)> onEvent_;
    std::unique_ptr<RenderContext> render_; // the render code's state for this GL context
};

// Ends the process at once, as Escape and closing the window do: the display mode is
// restored, nothing else is released.
[[noreturn]] void quitNow();

} // namespace zf
