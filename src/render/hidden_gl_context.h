#pragma once
// An OpenGL context on a small hidden window, for drawing off-screen: tests, screenshots and
// offline rendering. It offers the same compatibility profile as the program's window.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "render/render_context.h"

struct SDL_Window;

namespace zf {

struct GlContextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The context every window of ours asks SDL for: compatibility profile, RGBA 8 bits a channel,
// depth 24, stencil 8, double-buffered, with `samples` samples (0: none); a debug context
// while GL debugging is on (render/gl_debug.h). Call before creating the window.
void setContextAttributes(int samples);

class HiddenGlContext {
public:
    // Makes the context current. Throws GlContextError with one line saying what is missing:
    // no display, no context, or a GL without what the render code needs.
    HiddenGlContext();
    // Its render context (pool, active target) goes with it; operators that still hold GL
    // objects of it afterwards let them go without touching GL.
    ~HiddenGlContext();
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    // "Mesa llvmpipe ...": the renderer's name, for messages.
    std::string renderer() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<RenderContext> render_;
    std::optional<RenderContext::Scope> current_; // render_ is current while this lives
};

} // namespace zf
