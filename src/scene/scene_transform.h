#pragma once
// SceneTransform: places its child: scaled about the pivot, rotated about the pivot, then
// translated. The accumulated scale of the enclosing transforms (which the normal mapper's
// program needs) is multiplied by `scale` for the subtree.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class SceneTransform : public SceneOperator {
public:
    SceneTransform();
    int getTypeId() const override { return int(TypeId::SceneTransform); }
    void execute() override;
    void render(SceneRenderContext& context) override;

    // SceneMultiply sets its instances' matrices and scales directly.
    void setTransformMatrix(const Matrix4& m) { transformMatrix_ = m; }
    const Matrix4& transformMatrix() const { return transformMatrix_; }
    Vector3FloatOperator& scaleParameter() { return *scale_; }

private:
    Vector3FloatOperator* translation_;
    Vector3FloatOperator* rotation_;
    Vector3FloatOperator* scale_;
    Vector3FloatOperator* pivot_;
    Matrix4 transformMatrix_ = identity();
};

} // namespace zf
