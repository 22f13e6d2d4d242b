#pragma once
// ActiveRenderTarget: the render target currently receiving drawing, so that every pass that
// drew somewhere else can bind it again when done. With none active, drawing goes to the
// screen framebuffer.

#include "math/vector.h"
#include "render/gl.h"

namespace zf {

class RenderTarget;

class ActiveRenderTarget {
public:
    // Ends the target active so far (if any), then makes `target` (possibly none) active.
    void setActive(RenderTarget* target);
    // Binds the active target's output, or the screen framebuffer with the screen's viewport
    // (kept as it is when the screen's size is not known).
    void bindActive();
    // The active target's output size; (0, 0) with none.
    Vector2i activeSize() const;
    RenderTarget* active() const { return active_; }
    // A target being destroyed leaves the slot without being ended.
    void forget(RenderTarget* target)
    {
        if (active_ == target)
            active_ = nullptr;
    }

private:
    RenderTarget* active_ = nullptr;
};

// The slot of the current render context.
ActiveRenderTarget& activeRenderTarget();

// The framebuffer that stands for the screen in the current render context: 0, the window's
// own, while the program runs; an off-screen framebuffer while a frame is rendered into an
// image.
GLuint screenFramebuffer();
void setScreenFramebuffer(GLuint framebuffer);
void bindScreenFramebuffer();

} // namespace zf
