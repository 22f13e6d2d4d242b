#pragma once
// SceneTransformUV: multiplies the texture matrix of one texture unit (or of units 0 and 1
// for a negative unit) by T(uvTranslation) R(uvRotation) S(uvScale) for its child.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class SceneTransformUV : public SceneOperator {
public:
    SceneTransformUV();
    int getTypeId() const override { return int(TypeId::SceneTransformUV); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    // The units the node acts on: 0 and 1 for a negative unit, none for a unit without a
    // texture matrix. Answers how many it wrote into `units`.
    int units(int (&units)[2]) const;

    IntOperator* textureUnit_;
    Vector3FloatOperator* uvTranslation_;
    Vector3FloatOperator* uvRotation_;
    Vector3FloatOperator* uvScale_;
    int cachedUnit_ = -1;
    Matrix4 uvMatrix_ = identity();
};

} // namespace zf
