#include "render/active_render_target.h"

#include "render/render_target.h"

namespace zf {

namespace {
GLuint screen = 0;
}

GLuint screenFramebuffer() { return screen; }
void setScreenFramebuffer(GLuint framebuffer) { screen = framebuffer; }
void bindScreenFramebuffer() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen); }

ActiveRenderTarget& ActiveRenderTarget::instance()
{
    static ActiveRenderTarget slot;
    return slot;
}

void ActiveRenderTarget::setActive(RenderTarget* target)
{
    if (active_)
        active_->end();
    active_ = target;
}

void ActiveRenderTarget::bindActive()
{
    if (active_)
        active_->bindOutput();
    else
        bindScreenFramebuffer();
}

Vector2i ActiveRenderTarget::activeSize() const { return active_ ? active_->outputSize() : Vector2i{0, 0}; }

} // namespace zf
