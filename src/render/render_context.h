#pragma once
// RenderContext: what the render code keeps for one GL context: the pool of render textures,
// the slot of the active render target, the framebuffer that stands for the screen and
// whether multisampled render textures can be made. Whoever owns a GL context (the program's
// window, a hidden context) owns one, makes it current together with the GL context and
// destroys it while the GL context is still current. Render operators reach it through
// RenderContext::current(), as GL calls reach the current GL context.

#include <cstdint>
#include <memory>

#include "render/active_render_target.h"
#include "render/gl.h"
#include "render/render_texture_pool.h"

namespace zf {

class OffscreenFramebuffer;

class RenderContext {
public:
    // Whoever owns it makes it current with a Scope.
    RenderContext();
    // Deletes the pool's textures; the GL context must still be current.
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Makes a context current for as long as it lives, then the previous one again.
    class Scope {
    public:
        explicit Scope(RenderContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RenderContext* previous_;
    };
    // The current one; the render code runs only with a GL context, so there must be one.
    static RenderContext& current();
    static RenderContext* currentOrNull();

    // Tells this context's GL objects from those of contexts made before or after it.
    std::uint64_t serial() const { return serial_; }

    RenderTexturePool pool;
    ActiveRenderTarget activeTarget;
    // 0, the window's own, while the program runs; an off-screen framebuffer while a frame is
    // rendered into an image.
    GLuint screenFramebuffer = 0;
    // The screen's viewport while a frame is drawn, given back whenever drawing returns to the
    // screen (a pass into a texture sets its own); (0, 0) keeps whatever viewport is set.
    Vector2i screenSize{0, 0};
    // Decided when the first render texture is made, from the GL's extensions.
    MultisampleSupport multisample = MultisampleSupport::Unknown;
    // Counts the frames drawn; `drawingFrame` while one is. Within one frame a picture drawn
    // into a texture of its own (a merge into a texture, an effect) is the same however often
    // it is asked for, so it is drawn once and reused (see RenderOperator::drawnThisFrame).
    std::uint64_t frame = 0;
    bool drawingFrame = false;
    // Off: every execute draws again, as outside frames (a check that reuse changes nothing).
    bool reuseWithinFrame = true;
    // Off: meshes are drawn from client memory at every draw instead of from a GL buffer
    // uploaded once per change (a check, and a benchmark's baseline).
    bool meshVertexBuffers = true;
    // The driver's debug output goes to the GL debug handler (render/gl_debug.h); made on
    // with the context when debugging is on and the driver offers it.
    bool glDebugCallback = false;
    // Where frames are drawn to be read back into images, kept from one to the next while
    // their size stays (frame.cpp).
    std::unique_ptr<OffscreenFramebuffer> readbackTarget;

private:
    std::uint64_t serial_;
};

// While it lives, a new frame is being drawn in the current render context.
class FrameScope {
public:
    FrameScope() : render_(RenderContext::current())
    {
        ++render_.frame;
        render_.drawingFrame = true;
    }
    ~FrameScope() { render_.drawingFrame = false; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    RenderContext& render_;
};

} // namespace zf
