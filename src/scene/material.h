#pragma once
// Material: front material colours and shininess, colour tracking and blending for each
// child, set again around every child in the draw pass.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class Material : public SceneOperator {
public:
    Material();
    int getTypeId() const override { return int(TypeId::Material); }
    void render(SceneRenderContext& context) override;

private:
    void apply();

    ColorOperator* ambient_;
    ColorOperator* diffuse_;
    ColorOperator* specular_;
    ColorOperator* emission_;
    FloatOperator* shininess_;
    IntOperator* colorMaterial_;
    IntOperator* srcColorFactor_;
    IntOperator* srcAlphaFactor_;
    IntOperator* dstColorFactor_;
    IntOperator* dstAlphaFactor_;
    IntOperator* blendEnabled_;
};

// The colour's channels / 255, alpha included.
void colorToFloats(ColorOperator& color, float out[4]);

} // namespace zf
