#include "mesh/mesh_transform.h"

namespace zf {

namespace {

Matrix4 translationMatrix(const Vector3& t)
{
    Matrix4 m = identity();
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

Matrix4 scaleMatrix(const Vector3& s)
{
    Matrix4 m = identity();
    setScaleDiagonal(m, s);
    return m;
}

} // namespace

Matrix4 transformAboutPivot(const Vector3& translation, const Vector3& rotation, const Vector3& scale,
                            const Vector3& pivot)
{
    const Matrix4 toPivot = translationMatrix(pivot);
    Matrix4 fromPivot = toPivot;
    rigidInverseInPlace(fromPivot);
    // The inner T(-pivot) T(pivot) cancels in exact arithmetic but takes part in the rounding.
    Matrix4 m = multiply(translationMatrix(translation), toPivot);
    m = multiply(m, rotationFromEuler(rotation));
    m = multiply(m, fromPivot);
    m = multiply(m, toPivot);
    m = multiply(m, scaleMatrix(scale));
    return multiply(m, fromPivot);
}

MeshTransform::MeshTransform()
    : translation_(addParameter<Vector3FloatOperator>("translation")),
      rotation_(addParameter<Vector3FloatOperator>("rotation")), scale_(addParameter<Vector3FloatOperator>("scale")),
      pivot_(addParameter<Vector3FloatOperator>("pivot"))
{
}

void MeshTransform::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    MeshOperator* source = pullOnlyInput<MeshOperator>();
    if (!source) {
        clearMesh();
        return;
    }
    copyMeshIfSizeChanged(*source);

    const Vector3 translation = translation_->get();
    const Vector3 rotation = rotation_->get();
    const Vector3 scale = scale_->get();
    const Vector3 pivot = pivot_->get();
    const Matrix4 m = transformAboutPivot(translation, rotation, scale, pivot);
    // Normals are directions: the same matrix without its translation.
    Matrix4 n = m;
    n.m[12] = n.m[13] = n.m[14] = 0;

    const std::vector<MeshVertex>& from = source->mesh().vertices;
    for (std::size_t i = 0; i < from.size(); ++i) {
        mesh_.vertices[i].position = transformPoint(m, from[i].position);
        mesh_.vertices[i].normal = transformPoint(n, from[i].normal);
    }
}

} // namespace zf
