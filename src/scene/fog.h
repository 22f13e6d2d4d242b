#pragma once
// Fog: fixed-function fog around its children in the draw pass. The normal mapper's and the
// wire deformation's programs read the same fog state.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

// The groups fog changes: hints, enables and fog.
inline constexpr GLbitfield fogAttributes = GL_HINT_BIT | GL_ENABLE_BIT | GL_FOG_BIT;
static_assert(fogAttributes == 0xA080);

class Fog : public SceneOperator {
public:
    Fog();
    int getTypeId() const override { return int(TypeId::Fog); }
    void render(SceneRenderContext& context) override;

private:
    void apply();

    IntOperator* fogMode_;
    ColorOperator* fogColor_;
    FloatOperator* fogDensity_;
    FloatOperator* fogStart_;
    FloatOperator* fogEnd_;
};

} // namespace zf
