#include "scene/scene_transform.h"

namespace zf {

namespace {

Matrix4 translation(const Vector3& v)
{
    Matrix4 m = identity();
    m.m[12] = v.x;
    m.m[13] = v.y;
    m.m[14] = v.z;
    return m;
}

Matrix4 scaling(const Vector3& v)
{
    Matrix4 m = identity();
    setScaleDiagonal(m, v);
    return m;
}

} // namespace

Matrix4 pivotTransform(const Vector3& move, const Vector3& rotation, const Vector3& scale, const Vector3& pivot)
{
    Matrix4 toPivot = translation(pivot);
    Matrix4 fromPivot = toPivot;
    rigidInverseInPlace(fromPivot);
    Matrix4 m = multiply(translation(move), toPivot);
    m = multiply(m, rotationFromEuler(rotation));
    m = multiply(m, fromPivot);
    m = multiply(m, toPivot);
    m = multiply(m, scaling(scale));
    return multiply(m, fromPivot);
}

SceneTransform::SceneTransform()
{
    translation_ = addParameter<Vector3FloatOperator>("translation");
    rotation_ = addParameter<Vector3FloatOperator>("rotation");
    scale_ = addParameter<Vector3FloatOperator>("scale");
    pivot_ = addParameter<Vector3FloatOperator>("pivot");
}

void SceneTransform::execute()
{
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        inputs[0]->execute();
    transformMatrix_ = pivotTransform(translation_->get(), rotation_->get(), scale_->get(), pivot_->get());
}

void SceneTransform::render(SceneRenderContext& context)
{
    if (inputs.size() != 1)
        return;
    SceneOperator* child = childAt(0);
    glMatrixMode(GL_MODELVIEW);
    const Vector3 saved = context.accumulatedScale;
    const Vector3 scale = scale_->get(); // read live: animation shows without an execute
    context.accumulatedScale = {saved.x * scale.x, saved.y * scale.y, saved.z * scale.z};
    if (context.stacks.pushModelview()) {
        glMultMatrixf(transformMatrix_.m);
        if (child)
            child->render(context);
        context.stacks.popModelview();
    } else {
        reportStackFull("modelview matrix");
        if (child)
            child->render(context);
    }
    context.accumulatedScale = saved;
}

} // namespace zf
