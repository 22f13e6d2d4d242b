/*
 * Applies one pivot-based matrix to the positions of its input and the same matrix without
 * translation to the normals.
 */
#include "mesh/mesh_transform.h"

namespace zf {

MeshTransform::MeshTransform()
    : translation_(addParameter<Vector3FloatOperator>("translation", "move")),
      rotation_(addParameter<Vector3FloatOperator>("rotation", "turn about x, then y, then z, radians")), scale_(addParameter<Vector3FloatOperator>("scale", "per axis", {1, 1, 1})),
      pivot_(addParameter<Vector3FloatOperator>("pivot", "centre of the turn and the scale"))
{
}

void MeshTransform::filter(MeshOperator& source)
{
    // Makes both vertex lists equally long, which the shared index in the loop below depends on.
    copyMeshIfSizeChanged(source);

    const Vector3 translation = translation_->get();
    const Vector3 rotation = rotation_->get();
    const Vector3 scale = scale_->get();
    const Vector3 pivot = pivot_->get();
    const Matrix4 m = transformAboutPivot(translation, rotation, scale, pivot);
    // Normals are directions: the same matrix without its translation.
    Matrix4 n = m;
    n.m[12] = n.m[13] = n.m[14] = 0;

    const std::vector<MeshVertex>& from = source.mesh().vertices;
    for (std::size_t i = 0; i < from.size(); ++i) {
        // Read from the source, not from mesh_, so builds do not accumulate: with a translation of
        // (1,0,0), a vertex at x = 0 lands at 1 on every build, not at 1 and then 2.
        mesh_.vertices[i].position = transformPoint(m, from[i].position);
        mesh_.vertices[i].normal = transformPoint(n, from[i].normal);
    }
}

} // namespace zf
