/*
 * Turns a node's parameters into the state of one GL light, choosing the slot by asking GL which
 * lights are enabled, with no list of its own. Parameters are read at each light pass, so animated
 * values take effect there, and the children are rendered in whatever pass is running.
 */
#include "scene/point_light.h"

namespace zf {

GLenum firstFreeLight()
{
    for (int i = 0; i < maxSceneLights; ++i) {
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        if (!glIsEnabled(light))
            return light;
    }
    // Cannot be mistaken for a light, since GL_LIGHT0 is not 0.
    return 0;
}

void lightColor(const std::array<std::uint8_t, 4>& color, float intensity, float out[4])
{
    // The result is not clamped: 255 at intensity 2 gives 2.0. Alpha below is left out of the
    // intensity.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(color[static_cast<std::size_t>(i)] / 255.0 * intensity);
    out[3] = static_cast<float>(color[3] / 255.0);
}

PointLight::PointLight()
{
    ambientColor_ = addParameter<ColorOperator>("ambientColor", "the light's ambient colour", {0, 0, 0, 255});
    diffuseColor_ = addParameter<ColorOperator>("diffuseColor", "its diffuse colour", {255, 255, 255, 255});
    specularColor_ = addParameter<ColorOperator>("specularColor", "its highlight colour", {255, 255, 255, 255});
    intensity_ = addParameter<Vector3FloatOperator>("intensity", "multiplies ambient (x), diffuse (y) and specular (z)", {1, 1, 1});
    attenuation_ = addParameter<Vector3FloatOperator>("attenuation", "constant, linear and quadratic falloff: (1, 0, 0) none; (0, 0, 0) is infinitely bright", {1, 0, 0});
    lightOn_ = addParameter<IntOperator>("lightOn", "0 switches the light off (it still counts)", {1});
}

GLenum PointLight::enableLight()
{
    if (lightOn_->getValue() == 0)
        return 0;
    const GLenum light = firstFreeLight();
    if (light == 0)
        return 0; // all eight are taken
    // The last component, 1, makes the light positional; with 0 it would be directional and GL
    // would ignore the attenuation.
    const float origin[4] = {0, 0, 0, 1};
    glLightfv(light, GL_POSITION, origin);
    const Vector3 intensity = intensity_->get();
    float c[4];
    lightColor(ambientColor_->getColor(), intensity.x, c);
    glLightfv(light, GL_AMBIENT, c);
    lightColor(diffuseColor_->getColor(), intensity.y, c);
    glLightfv(light, GL_DIFFUSE, c);
    lightColor(specularColor_->getColor(), intensity.z, c);
    glLightfv(light, GL_SPECULAR, c);
    const Vector3 attenuation = attenuation_->get();
    glLightf(light, GL_CONSTANT_ATTENUATION, attenuation.x);
    glLightf(light, GL_LINEAR_ATTENUATION, attenuation.y);
    glLightf(light, GL_QUADRATIC_ATTENUATION, attenuation.z);
    glEnable(GL_LIGHTING);
    // Marks the slot as taken, so that the next firstFreeLight call passes over it.
    glEnable(light);
    return light;
}

void PointLight::render(SceneRenderContext& context)
{
    if (context.pass == ScenePass::lightPass) {
        enableLight();
        ++context.lightCount;
    }
    renderChildren(context);
}

} // namespace zf
