#pragma once
// MeshTransform: its input mesh scaled and rotated about a pivot, then translated.

#include "graph/basic_operator.h"
#include "math/matrix4.h"
#include "mesh/mesh_filter.h"

namespace zf {

class MeshTransform : public MeshFilter {
public:
    MeshTransform();
    int getTypeId() const override { return int(TypeId::MeshTransform); }
    // Positions and normals are recomputed from the input's current vertices at every build;
    // the other fields and the counts are copied only when the input's vertex count changes.
    // Normals are transformed without renormalising, so a scale changes their length.
    void filter(MeshOperator& source) override;

private:
    Vector3FloatOperator* translation_;
    Vector3FloatOperator* rotation_; // Euler angles in radians
    Vector3FloatOperator* scale_;
    Vector3FloatOperator* pivot_;
};

} // namespace zf
