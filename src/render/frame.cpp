#include "render/frame.h"

#include <vector>

#include "graph/operator.h"
#include "graph/demo_context.h"
#include "render/active_render_target.h"
#include "render/gl.h"
#include "render/gl_handles.h"
#include "render/render_context.h"
#include "render/render_operator.h"

namespace zf {

void setInitialFrameState()
{
    glClearColor(0, 0, 0, 0);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_MULTISAMPLE);
}

void drawFrame(DemoContext& context, float t, std::size_t clipCount)
{
    const FrameScope frame;
    // A layer drawn straight onto the screen after a pass into a texture needs the screen's
    // viewport back.
    RenderContext::current().screenSize = {context.width(), context.height()};
    context.setTime(t);
    glEnable(GL_NORMALIZE);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    context.activeClipsAt(t, context.clipsBeingDrawn);
    // Cuts from the end: with five active clips and a clipCount of 2, the first two are drawn. The
    // default SIZE_MAX cuts nothing.
    if (context.clipsBeingDrawn.size() > clipCount)
        context.clipsBeingDrawn.resize(clipCount);
    for (const Clip* clip : context.clipsBeingDrawn) {
        // Saves the lighting state, so lights or materials one clip sets do not reach the next.
        glPushAttrib(GL_LIGHTING_BIT);
        clip->update(t);
        // Roots of other families only receive their clip's time.
        if (RenderOperator* root = asRenderOperator(clip->root)) {
            const ProfileScope scope(*root);
            root->drawToScreen();
        }
        glPopAttrib();
    }
    bindScreenFramebuffer();
}

OffscreenFramebuffer::OffscreenFramebuffer(Vector2i size)
    : size_(size), color_(GlTexture::create()), depth_(GlRenderbuffer::create()), framebuffer_(GlFramebuffer::create())
{
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps; with only level 0 present the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth_);
}

// Runs before the members are destroyed, so the framebuffer is unbound by the time its handles go.
OffscreenFramebuffer::~OffscreenFramebuffer() { glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

namespace {

// A run of exported frames is drawn into one framebuffer, made again only when the size
// changes: storage of a frame's size on every frame costs a software rasterizer milliseconds.
const OffscreenFramebuffer& readbackFramebuffer(Vector2i size)
{
    RenderContext& render = RenderContext::current();
    if (!render.readbackTarget || render.readbackTarget->size() != size) {
        // Reset first: assigning alone would build the new framebuffer, then destroy the old one,
        // whose destructor would unbind the new one.
        render.readbackTarget.reset();
        render.readbackTarget = std::make_unique<OffscreenFramebuffer>(size);
    }
    return *render.readbackTarget;
}

} // namespace

ScreenStandIn::ScreenStandIn(DemoContext& context, const OffscreenFramebuffer& target)
    : context_(context), previousScreen_(screenFramebuffer()), previousResolution_{context.width(), context.height()},
      previousScreenSize_(RenderContext::current().screenSize)
{
    const Vector2i size = target.size();
    // The name must be set before the bind, which goes to the framebuffer named as the screen.
    setScreenFramebuffer(target.name());
    bindScreenFramebuffer();
    context.setResolution(size.x, size.y);
    RenderContext::current().screenSize = size;
    glViewport(0, 0, size.x, size.y);
}

ScreenStandIn::~ScreenStandIn()
{
    setScreenFramebuffer(previousScreen_);
    context_.setResolution(previousResolution_.x, previousResolution_.y);
    RenderContext::current().screenSize = previousScreenSize_;
    bindScreenFramebuffer();
}

void drawFrameInto(DemoContext& context, float t, const OffscreenFramebuffer& target, std::size_t clipCount)
{
    const ScreenStandIn standIn(context, target);
    setInitialFrameState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFrame(context, t, clipCount);
}

PixelImage readFramebuffer(GLuint framebuffer, Vector2i size)
{
    PixelImage image(size.x, size.y);
    if (image.empty())
        return image;
    // GL hands the rows over bottom first.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    // Rows must be packed tightly: under an alignment of 8, a row of 3 pixels (12 bytes) would
    // take 16 and shift the rows after it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels());
    reverseRows(image.pixels(), size.x, size.y);
    bindScreenFramebuffer();
    return image;
}

PixelImage renderFrameToImage(DemoContext& context, float t, Vector2i size)
{
    if (size.x <= 0 || size.y <= 0)
        return PixelImage(size.x, size.y);
    const OffscreenFramebuffer& target = readbackFramebuffer(size);
    drawFrameInto(context, t, target);
    return readFramebuffer(target.name(), size);
}

PixelImage renderScreenshot(DemoContext& context, float t, Vector2i size)
{
    PixelImage frame = renderFrameToImage(context, t, size);
    // The target is cleared to alpha 0, so pixels no clip covered would otherwise be transparent.
    for (std::size_t i = 0; i < frame.pixelCount(); ++i)
        frame.pixels()[i].a = 255;
    return frame;
}

} // namespace zf
