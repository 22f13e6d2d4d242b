/*
 * Sets the front faces' lighting colours, vertex colour tracking and blending from parameters.
 * render hands apply to renderEachChildInState to run for the children. apply switches tracking
 * and blending on but not off, so with those parameters at 0 whatever state is already there
 * stays.
 */
#include "scene/material.h"

#include "render/gl_names.h"
namespace zf {

void colorToFloats(ColorOperator& color, float out[4])
{
    const auto c = color.getColor();
    // 255 becomes 1.0 and 51 becomes 0.2, the range GL expects of float colours.
    for (int i = 0; i < 4; ++i)
        out[i] = c[static_cast<std::size_t>(i)] / 255.0f;
}

Material::Material()
{
    // The ambient and diffuse defaults come to 0.2 and 0.8, the values GL itself starts with.
    ambient_ = addParameter<ColorOperator>("ambient", "front ambient colour", {51, 51, 51, 255});
    diffuse_ = addParameter<ColorOperator>("diffuse", "front diffuse colour (its alpha is the surface's)", {204, 204, 204, 255});
    specular_ = addParameter<ColorOperator>("specular", "front highlight colour", {0, 0, 0, 255});
    emission_ = addParameter<ColorOperator>("emission", "front emitted colour (shows without light)", {0, 0, 0, 255});
    shininess_ = addParameter<FloatOperator>("shininess", "highlight sharpness, 0 to 128");
    colorMaterial_ = addParameter<IntOperator>("colorMaterial", "1: the vertex colours replace the diffuse colour");
    srcColorFactor_ = addParameter<IntOperator>("srcColorFactor", glBlendFactorNames, "GL blend factor of the new colour", {GL_ONE});
    srcAlphaFactor_ = addParameter<IntOperator>("srcAlphaFactor", glBlendFactorNames, "GL blend factor of the new alpha", {GL_ONE});
    dstColorFactor_ = addParameter<IntOperator>("dstColorFactor", glBlendFactorNames, "GL blend factor of the colour there");
    dstAlphaFactor_ = addParameter<IntOperator>("dstAlphaFactor", glBlendFactorNames, "GL blend factor of the alpha there");
    blendEnabled_ = addParameter<IntOperator>("blendEnabled", "1: blend with the factors; 0: leave blending as it was");
}

void Material::apply()
{
    float c[4];
    const GLenum colours[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    ColorOperator* values[] = {ambient_, diffuse_, specular_, emission_};
    for (int i = 0; i < 4; ++i) {
        colorToFloats(*values[i], c);
        glMaterialfv(GL_FRONT, colours[i], c);
    }
    // GL accepts 0 to 128; a value outside raises an error and leaves the previous exponent in
    // place.
    glMaterialf(GL_FRONT, GL_SHININESS, shininess_->getValue());
    if (colorMaterial_->getValue() != 0) {
        // The tracked colour is chosen before tracking is enabled, because enabling copies the
        // current colour at once into whatever is tracked, which by default includes ambient. From
        // then on the diffuse colour set above is overwritten, while ambient, specular and
        // emission keep their values.
        glColorMaterial(GL_FRONT, GL_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
    if (blendEnabled_->getValue() != 0) {
        // GL takes source colour, destination colour, source alpha, destination alpha.
        glBlendFuncSeparate(static_cast<GLenum>(srcColorFactor_->getValue()), static_cast<GLenum>(dstColorFactor_->getValue()),
                            static_cast<GLenum>(srcAlphaFactor_->getValue()), static_cast<GLenum>(dstAlphaFactor_->getValue()));
        glEnable(GL_BLEND);
    }
}

void Material::render(SceneRenderContext& context)
{
    renderEachChildInState(context, [this] { apply(); });
}

} // namespace zf
