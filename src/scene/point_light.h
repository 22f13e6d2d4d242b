#pragma once
// PointLight: a fixed-function light at the origin of its place in the tree. In the light
// pass it takes the first GL light not yet on and places it (GL stores it in eye space, so the
// camera and the transforms above it decide where it is); the light stays on until the scene
// pass ends. Every PointLight counts in the context's lightCount, even one that is off.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class PointLight : public SceneOperator {
public:
    PointLight();
    int getTypeId() const override { return int(TypeId::PointLight); }
    void render(SceneRenderContext& context) override;

protected:
    // Takes the first free GL light and sets it up at the origin of the current modelview;
    // answers it, or 0 when the light is off or all eight are taken.
    GLenum enableLight();

private:

    ColorOperator* ambientColor_;
    ColorOperator* diffuseColor_;
    ColorOperator* specularColor_;
    Vector3FloatOperator* intensity_;
    Vector3FloatOperator* attenuation_;
    IntOperator* lightOn_;
};

// The first of GL_LIGHT0 .. GL_LIGHT7 that is off, or 0 when all eight are on.
GLenum firstFreeLight();

// A light colour: red, green and blue / 255 times `intensity`, alpha / 255, in double.
void lightColor(const std::array<std::uint8_t, 4>& color, float intensity, float out[4]);

} // namespace zf
