#include "render/render_merge.h"

#include "render/active_render_target.h"
#include "render/render_target.h"

namespace zf {

void RenderMerge::execute()
{
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i]->execute();
}

RenderTarget* RenderMerge::target() const
{
    return inputs.size() >= 2 ? dynamic_cast<RenderTarget*>(inputs[0]) : nullptr;
}

void RenderMerge::drawToScreen()
{
    execute();
    RenderTarget* first = target();
    if (!first)
        return;
    ActiveRenderTarget& slot = ActiveRenderTarget::instance();
    RenderTarget* previous = slot.active();
    slot.setActive(first);
    first->drawToScreen();
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        glPushAttrib(0xFFFFF);
        inputs[i]->drawToScreen();
        glPopAttrib();
    }
    slot.setActive(previous);
    slot.bindActive();
}

GLuint RenderMerge::getTexture()
{
    RenderTarget* first = target();
    if (!first)
        return 0;
    drawToScreen();
    return first->getTexture();
}

} // namespace zf
