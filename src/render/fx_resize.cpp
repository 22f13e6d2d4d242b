#include "render/fx_resize.h"

#include <algorithm>

#include "render/gl_program.h"

namespace zf {

fxResize::fxResize()
{
    targetWidth_ = addParameter<IntOperator>("targetWidth", "pixels, 1 to 8192", {256});
    targetHeight_ = addParameter<IntOperator>("targetHeight", "pixels, 1 to 8192", {256});
}

void fxResize::renderPass(RenderOperator& source)
{
    // A texture needs at least one pixel a side.
    requested_ = {std::clamp(targetWidth_->getValue(), 1, maxResizeSide),
                  std::clamp(targetHeight_->getValue(), 1, maxResizeSide)};
    EffectPassStyle style;
    style.attributeMask = effectPassAttributes | GL_VIEWPORT_BIT;
    style.keepBlending = true; // the caller's blend state applies to the copy
    beginEffectPass(requested_, style);
    bindTextureUnit(0, source.getTexture());
    drawFullscreenQuad();
    endEffectPass(1);
}

} // namespace zf
