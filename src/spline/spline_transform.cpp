/*
 * Moves the input curve in space and along its parameter. The execute method folds translation,
 * rotation and scale into one matrix and keeps the two w values apart; evaluate remaps t with
 * those, samples the input there and transforms the point.
 */
#include "spline/spline_transform.h"

namespace zf {

SplineTransform::SplineTransform()
    : translation_(addParameter<Vector4FloatOperator>("translation", "move")),
      rotation_(addParameter<Vector3FloatOperator>("rotation", "turn about x, then y, then z, radians")),
      scale_(addParameter<Vector4FloatOperator>("scale", "per axis", {1, 1, 1, 1}))
{
}

void SplineTransform::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        inputs[0]->execute();

    const Vector4 translation = translation_->get();
    const Vector3 rotation = rotation_->get();
    const Vector4 scale = scale_->get();
    matrix_ = compose({translation.x, translation.y, translation.z}, rotation, {scale.x, scale.y, scale.z});
    parameterFactor_ = scale.w;
    parameterOffset_ = translation.w;
}

Vector3 SplineTransform::evaluate(float t)
{
    if (inputs.size() != 1)
        return {};
    execute();
    // With scale.w 2 and translation.w 1, t = 3 reads the input at 7.
    const float inputT = float(double(parameterFactor_) * t + parameterOffset_);
    return transformPoint(matrix_, sampleInput(0, inputT));
}

} // namespace zf
