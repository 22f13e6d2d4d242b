/*
 * Provides a place to draw, either the screen or a pooled texture with depth, as its parameters
 * say. execute takes in the settings; drawToScreen finds a texture if one is needed, makes this
 * the active target, binds it and clears it; end resolves what was drawn. The active slot can
 * still name this target when it is destroyed, so the destructor takes it out.
 */
#include "render/render_target.h"

#include <algorithm>

#include "graph/demo_context.h"
#include "render/active_render_target.h"
#include "render/render_context.h"

namespace zf {

RenderTarget::RenderTarget()
{
    renderToTexture_ = addParameter<IntOperator>("renderToTexture", "1: draw into a texture of its own (effects read it); 0: onto the screen");
    textureWidth_ = addParameter<IntOperator>("textureWidth", "width of that texture in pixels", {512});
    textureHeight_ = addParameter<IntOperator>("textureHeight", "its height in pixels", {512});
    sampleCount_ = addParameter<IntOperator>("sampleCount", "multisampling of the texture: 0, 2 or 4");
    filterLinear_ = addParameter<IntOperator>("filterLinear", "1: the texture is read with linear filtering", {1});
    clearMask_ = addParameter<IntOperator>("clearMask", "what it clears first: 1 colour, 2 depth, 3 both", {3});
    clearColor_ = addParameter<ColorOperator>("clearColor", "the colour it clears to", {0, 0, 0, 255});
    // Matches the default width and height, so getSize agrees with them even before the first
    // execute.
    storedSize = {512, 512};
}

RenderTarget::~RenderTarget()
{
    // The slot belongs to the render context; with none left there is no slot to leave.
    if (RenderContext* render = RenderContext::currentOrNull())
        render->activeTarget.forget(this);
}

bool RenderTarget::rendersToTexture() const { return renderToTexture_->getValue() != 0; }

void RenderTarget::execute()
{
    // A texture needs at least one pixel a side, and a project may not ask for gigabytes.
    storedSize = {std::clamp(textureWidth_->getValue(), 1, maxTargetSide),
                  std::clamp(textureHeight_->getValue(), 1, maxTargetSide)};
    // A held texture takes new sampling settings here; without one, drawToScreen applies them
    // after acquiring.
    if (output)
        output->setMultisample(sampleCount_->getValue(), filterLinear_->getValue() != 0);
    clearDirty();
}

void RenderTarget::drawToScreen()
{
    if (rendersToTexture()) {
        // execute changes only storedSize, so a held texture of the old size is noticed here:
        // going from 512 to 1024 wide gives the old entry back before another is acquired.
        if (output && (output->width != storedSize.x || output->height != storedSize.y))
            output.release();
        if (!output) {
            output = renderTexturePool().acquire(storedSize, true);
            output->setMultisample(sampleCount_->getValue(), filterLinear_->getValue() != 0);
        }
    }
    // Set before anything is drawn, so that a texture pass ending later comes back to this target.
    activeRenderTarget().setActive(this);
    bindOutput();

    const std::array<std::uint8_t, 4> c = clearColor_->getColor();
    glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    const int mask = clearMask_->getValue();
    // The mask is tested bit by bit: 5 clears colour only, as 1 does, and 0 or 4 keeps the old
    // contents.
    const GLbitfield buffers = ((mask & 1) ? GL_COLOR_BUFFER_BIT : 0u) | ((mask & 2) ? GL_DEPTH_BUFFER_BIT : 0u);
    if (buffers)
        glClear(buffers);
}

void RenderTarget::end()
{
    invalidate();
    if (rendersToTexture() && output)
        output->resolve();
}

void RenderTarget::bindOutput()
{
    // Until a texture is held this falls through to the screen, so drawToScreen acquires before it
    // binds.
    if (rendersToTexture() && output) {
        output->bind();
        return;
    }
    bindScreenFramebuffer();
    glViewport(0, 0, context().width(), context().height());
}

Vector2i RenderTarget::outputSize() const
{
    if (!rendersToTexture())
        return {context().width(), context().height()};
    return output ? Vector2i{output->width, output->height} : storedSize;
}

} // namespace zf
