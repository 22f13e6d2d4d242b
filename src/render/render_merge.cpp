/*
 * Executes the inputs, makes the first the active render target and draws the others into it, then
 * puts the previous target back, so a merge can itself be a layer of another merge. The texture
 * getters only forward to the first input.
 */
#include "render/render_merge.h"

#include "render/active_render_target.h"
#include "render/render_target.h"

namespace zf {

void RenderMerge::execute()
{
    // Into a texture, once a frame is enough; onto the screen it draws whenever asked.
    RenderTarget* into = target();
    // drawnThisFrame comes last because asking also marks the merge as drawn; a merge onto the
    // screen does not reach it.
    if (into && into->rendersToTexture() && drawnThisFrame())
        return;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        executeOperator(*inputs[i]);
    if (into)
        drawIntoTarget(*into);
}

RenderTarget* RenderMerge::target() const { return inputs.size() >= 2 ? input<RenderTarget>(0) : nullptr; }

void RenderMerge::drawIntoTarget(RenderTarget& first)
{
    ActiveRenderTarget& slot = activeRenderTarget();
    RenderTarget* previous = slot.active();
    slot.setActive(&first);
    {
        const ProfileScope scope(first);
        first.drawToScreen();
    }
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        // Attribute state that one layer changes is undone before the next draws.
        glPushAttrib(allAttributeGroups);
        if (RenderOperator* layer = input<RenderOperator>(i)) {
            const ProfileScope scope(*layer);
            layer->drawToScreen();
        }
        glPopAttrib();
    }
    slot.setActive(previous);
    slot.bindActive();
}

GLuint RenderMerge::getTexture()
{
    RenderTarget* first = target();
    return first ? first->getTexture() : 0;
}

GLuint RenderMerge::getDepthTexture()
{
    RenderTarget* first = target();
    return first ? first->getDepthTexture() : 0;
}

} // namespace zf
