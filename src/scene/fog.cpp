/*
 * Wraps fixed-function fog around the node's children. In the draw pass render saves the attribute
 * groups fog changes, applies the parameters, draws the children and restores the groups; in other
 * passes the children run with the fog state untouched.
 */
#include "scene/fog.h"

#include "render/gl_names.h"
#include "scene/material.h"

namespace zf {

Fog::Fog()
{
    fogMode_ = addParameter<IntOperator>("fogMode", glFogModeNames, "GL fog formula", {GL_LINEAR});
    fogColor_ = addParameter<ColorOperator>("fogColor", "colour far things fade into", {0, 0, 0, 255});
    fogDensity_ = addParameter<FloatOperator>("fogDensity", "for exp and exp2", {0.1});
    fogStart_ = addParameter<FloatOperator>("fogStart", "distance where linear fog starts", {2});
    fogEnd_ = addParameter<FloatOperator>("fogEnd", "distance where it is complete", {20});
}

void Fog::apply()
{
    glEnable(GL_FOG);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogi(GL_FOG_MODE, static_cast<GLint>(glEnumOr(glFogModeNames, fogMode_->getValue(), GL_EXP)));
    float color[4];
    colorToFloats(*fogColor_, color);
    glFogfv(GL_FOG_COLOR, color);
    // GL reads the density for the exponential formulas and start and end for the linear one. With
    // the defaults 2 and 20, a linear fog is half complete at distance 11.
    glFogf(GL_FOG_DENSITY, fogDensity_->getValue());
    glFogf(GL_FOG_START, fogStart_->getValue());
    glFogf(GL_FOG_END, fogEnd_->getValue());
}

void Fog::render(SceneRenderContext& context)
{
    if (inputs.empty())
        return;
    bool pushed = false;
    if (context.pass == ScenePass::drawPass) {
        pushed = context.stacks.pushAttributes(fogAttributes);
        // Fog is applied only once its state is saved, or it would leak onto the nodes drawn
        // afterwards.
        if (pushed)
            apply();
        else
            reportStackFull("attribute");
    }
    renderChildren(context);
    if (pushed)
        context.stacks.popAttributes();
}

} // namespace zf
