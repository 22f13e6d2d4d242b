#pragma once
// SplineTransform: an affine transform of its input curve (translation x rotation x scale)
// and of its parameter (the input is read at scale.w x t + translation.w).

#include "graph/basic_operator.h"
#include "math/matrix4.h"
#include "spline/spline_operator.h"

namespace zf {

class SplineTransform : public SplineOperator {
public:
    SplineTransform();
    int getTypeId() const override { return int(TypeId::SplineTransform); }
    // Composes the matrix and stores the parameter factor and offset.
    void execute() override;
    // (0, 0, 0) without exactly one input.
    Vector3 evaluate(float t) override;

    // x, y, z: translation of the curve; w: offset added to the parameter.
    Vector4FloatOperator& translationParam() { return *translation_; }
    // Euler angles in radians, applied about x, then y, then z.
    Vector3FloatOperator& rotationParam() { return *rotation_; }
    // x, y, z: per-axis scale of the curve; w: factor applied to the parameter.
    Vector4FloatOperator& scaleParam() { return *scale_; }

private:
    Vector4FloatOperator* translation_;
    Vector3FloatOperator* rotation_;
    Vector4FloatOperator* scale_;

    Matrix4 matrix_ = identity();
    float parameterFactor_ = 1;
    float parameterOffset_ = 0;
};

} // namespace zf
