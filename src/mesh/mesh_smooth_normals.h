#pragma once
// MeshSmoothNormals: replaces the normals of its input's triangles and quads by averages of
// the face normals that meet at each position, taking only faces whose normals differ by
// less than `smoothAngle` degrees. The input's normals are ignored, so an angle of 0 gives the
// flat face normals back. Points and lines keep the normals they had.

#include "graph/int_operator.h"
#include "mesh/mesh_filter.h"

namespace zf {

class MeshSmoothNormals : public MeshFilter {
public:
    MeshSmoothNormals();
    int getTypeId() const override { return int(TypeId::MeshSmoothNormals); }
    void filter(MeshOperator& source) override;

private:
    IntOperator* smoothAngle_;  // degrees
    float smoothAngleRadians_ = 0;
};

// Vertices closer than this on every axis count as one position.
inline constexpr float smoothingPositionTolerance = 0.001f;

// The smoothing on a mesh of its own: every triangle and quad vertex gets the normalised mean
// of the face normals at its position (within the tolerance box) that are within `maxAngle`
// radians of its own face's normal, or equal to it within 0.001 per component.
void smoothMeshNormals(Mesh& mesh, float maxAngle);

} // namespace zf
