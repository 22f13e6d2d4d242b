/*
 * Makes the GL objects of an off-screen destination and brings the finished picture into its
 * textures. Construction or changed settings run create, which attaches the textures to one
 * framebuffer and, for multisampling, adds a second one to draw into. Drawing runs from bind to
 * resolve, which copies the samples over and returns to the active render target. A RenderContext
 * must be current, since the multisample decision is kept there.
 */
#include "render/render_texture.h"

#include <algorithm>

#include "render/active_render_target.h"
#include "render/gl_extensions.h"
#include "render/render_context.h"

namespace zf {

namespace {

// A reference into the current render context, so assigning to it changes that context's decision;
// with no context current the program aborts.
MultisampleSupport& support() { return RenderContext::current().multisample; }

void decideMultisampleSupport()
{
    // Multisampled storage and the blit that resolves it come from two separate extensions, so one
    // alone is not enough.
    const bool entryPoints =
        epoxy_has_gl_extension("GL_EXT_framebuffer_multisample") && epoxy_has_gl_extension("GL_EXT_framebuffer_blit");
    support() = extensionSupported("GL_ARB_multisample") && entryPoints ? MultisampleSupport::Present
                                                                         : MultisampleSupport::Absent;
}

// Depth is resolved by a blit, which GL refuses (colour included) unless both depth formats
// are the same; the unsized GL_DEPTH_COMPONENT lets drivers pick two different ones.
constexpr GLenum depthFormat = GL_DEPTH_COMPONENT24;

GLint filterFor(bool linear) { return linear ? GL_LINEAR : GL_NEAREST; }

GlTexture newColorTexture(int width, int height, GLint filter)
{
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter reads mipmaps; with only level 0 here, the texture would be
    // incomplete if no filter were set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    return texture;
}

GlTexture newDepthTexture(int width, int height, GLint filter)
{
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, depthFormat, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Depth is read as a grey value, and with comparison off a lookup gives the stored depth, not
    // the result of a test.
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return texture;
}

GlRenderbuffer newMultisampleRenderbuffer(int samples, GLenum format, int width, int height)
{
    GlRenderbuffer renderbuffer = GlRenderbuffer::create();
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, format, width, height);
    return renderbuffer;
}

} // namespace

MultisampleSupport multisampleSupport() { return support(); }
void setMultisampleSupport(MultisampleSupport s) { support() = s; }

RenderTexture::RenderTexture(Vector2i size, int uses, bool depth)
    : width(size.x), height(size.y), hasDepth(depth), useCount(uses)
{
    // Has to come before create, which chooses its path by this decision.
    if (support() == MultisampleSupport::Unknown)
        decideMultisampleSupport();
    create();
}

RenderTexture::~RenderTexture() { destroy(); }


void RenderTexture::setMultisample(int newSamples, bool newLinearFilter)
{
    if (newSamples == samples && newLinearFilter == linearFilter)
        return;
    // Stored first because create reads them. The rebuilt textures start without the old picture
    // and may have other GL names, so names fetched earlier must not be kept.
    samples = newSamples;
    linearFilter = newLinearFilter;
    destroy();
    create();
}

void RenderTexture::create()
{
    ++creations;
    samplesUsed_ = 0;
    if (support() == MultisampleSupport::Present && samples > 0) {
        GLint offered = 0;
        glGetIntegerv(GL_MAX_SAMPLES_EXT, &offered);
        // Asking for 4 where the driver offers 2 gives 2; an offer of 0 or 1 gives 0, which leads
        // to the single-sampled path.
        samplesUsed_ = offered > 1 ? std::min(samples, static_cast<int>(offered)) : 0;
    }
    if (isMultisampled())
        createMultisampled();
    else
        createSingleSampled();
}

// Renderbuffers cannot be sampled by a shader, so the textures hang on a second framebuffer that
// receives the blit. That one is left bound at the end, so drawing must start with bind.
void RenderTexture::createMultisampled()
{
    msColorRenderbuffer = newMultisampleRenderbuffer(samplesUsed_, GL_RGBA8, width, height);
    if (hasDepth)
        msDepthRenderbuffer = newMultisampleRenderbuffer(samplesUsed_, depthFormat, width, height);
    msFramebuffer = GlFramebuffer::create();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, msFramebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 msColorRenderbuffer);
    if (hasDepth)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     msDepthRenderbuffer);

    colorTexture = newColorTexture(width, height, filterFor(linearFilter));
    if (hasDepth)
        depthTexture = newDepthTexture(width, height, filterFor(linearFilter));
    framebuffer = GlFramebuffer::create();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colorTexture, 0);
    if (hasDepth)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depthTexture, 0);
}

// Without multisampling the colour is always filtered linearly and depth never is.
void RenderTexture::createSingleSampled()
{
    framebuffer = GlFramebuffer::create();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    colorTexture = newColorTexture(width, height, GL_LINEAR);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colorTexture, 0);
    if (hasDepth) {
        depthTexture = newDepthTexture(width, height, GL_NEAREST);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depthTexture, 0);
    }
}

void RenderTexture::destroy()
{
    // Framebuffers go before the textures and renderbuffers attached to them. Size, samples and
    // filter stay, so create can rebuild from them.
    framebuffer.reset();
    msFramebuffer.reset();
    colorTexture.reset();
    depthTexture.reset();
    msColorRenderbuffer.reset();
    msDepthRenderbuffer.reset();
}

void RenderTexture::bind()
{
    // Rebuilds everything, losing the picture, when the name is no framebuffer in the current GL
    // context; framebuffers are not shared between contexts. A generated name counts as a
    // framebuffer only once it has been bound, which both creation paths do.
    if (!glIsFramebufferEXT(framebuffer)) {
        destroy();
        create();
    }
    if (isMultisampled()) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, msFramebuffer);
        glViewport(0, 0, width, height);
        glEnable(GL_MULTISAMPLE);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        glViewport(0, 0, width, height);
    }
}

void RenderTexture::resolve()
{
    // Tests the samples asked for, not those used. If the driver offered none, msFramebuffer is
    // empty and the check below skips the blit; the drawing went straight into the textures.
    if (support() == MultisampleSupport::Present && samples != 0) {
        glDisable(GL_MULTISAMPLE);
        if (glIsFramebufferEXT(framebuffer) && glIsFramebufferEXT(msFramebuffer)) {
            glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, msFramebuffer);
            glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer);
            const GLbitfield mask = GL_COLOR_BUFFER_BIT | (hasDepth ? GL_DEPTH_BUFFER_BIT : 0u);
            // GL accepts only GL_NEAREST for a blit that includes depth, and wants equal
            // rectangles when the source is multisampled.
            glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, mask, GL_NEAREST);
        }
    }
    // Done without multisampling too, since bind redirected drawing in either case.
    activeRenderTarget().bindActive();
}

} // namespace zf
