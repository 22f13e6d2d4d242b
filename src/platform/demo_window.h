#pragma once
// The output window and its OpenGL context: full screen with a display-mode change, or a
// window of the chosen size; double-buffered RGBA with depth 24 and stencil 8, multisampled
// with 4 samples where the driver offers them, else 2, else none.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "graph/demo_settings.h"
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
    // `multisampled`: the driver's best sample count, or none for a window whose picture is
    // drawn off-screen (the studio), where extra samples only make the panels slower.
    explicit DemoWindow(const DemoSettings& settings, bool multisampled = true);
    ~DemoWindow(); // restores the desktop's display mode
    DemoWindow(const DemoWindow&) = delete;
    DemoWindow& operator=(const DemoWindow&) = delete;

    // Handles the window's events; false once Escape was pressed or the window closed, and
    // from then on: the caller leaves its loop at once, through the same path as at the end.
    // Every other event is handed to the event handler, when there is one.
    bool pumpMessages();
    bool quitRequested() const { return quitRequested_; }
    void setEventHandler(std::function<void(const SDL_Event&)> handler) { onEvent_ = std::move(handler); }
    // Asked at Escape or a close of the window whether that quits: a program with something
    // to lose asks its user first (and quits later by quitNow()).
    void setQuitGuard(std::function<bool(const SDL_Event&)> allowQuit) { allowQuit_ = std::move(allowQuit); }
    void quitNow() { quitRequested_ = true; }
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
    bool quitRequested_ = false;
    std::function<bool(const SDL_Event&)> allowQuit_;
    std::function<void(const SDL_Event&)> onEvent_;
    std::unique_ptr<RenderContext> render_; // the render code's state for this GL context
    std::optional<RenderContext::Scope> current_; // render_ is current while this lives
};

// Thrown out of a loading step when the window asked to quit: loading stops, and the program
// leaves as it would at the demo's end.
struct QuitRequested {};

} // namespace zf
