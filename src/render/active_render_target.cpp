/*
 * Keeps the active render target and the screen framebuffer in the current RenderContext, so
 * switching contexts switches both, and bindActive sends drawing back to whichever applies.
 */
#include "render/active_render_target.h"

#include "render/render_context.h"
#include "render/render_target.h"

namespace zf {

GLuint screenFramebuffer() { return RenderContext::current().screenFramebuffer; }
void setScreenFramebuffer(GLuint framebuffer) { RenderContext::current().screenFramebuffer = framebuffer; }
void bindScreenFramebuffer() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screenFramebuffer()); }

ActiveRenderTarget& activeRenderTarget() { return RenderContext::current().activeTarget; }

void ActiveRenderTarget::setActive(RenderTarget* target)
{
    // The old target is ended while it still holds the slot. Setting the target that is already
    // active ends it too.
    if (active_)
        active_->end();
    active_ = target;
}

void ActiveRenderTarget::bindActive()
{
    if (active_) {
        active_->bindOutput();
        return;
    }
    bindScreenFramebuffer();
    const Vector2i screen = RenderContext::current().screenSize;
    if (screen.x > 0 && screen.y > 0)
        glViewport(0, 0, screen.x, screen.y);
}

Vector2i ActiveRenderTarget::activeSize() const { return active_ ? active_->outputSize() : Vector2i{0, 0}; }

} // namespace zf
