#pragma once
// Cube: a box centred on the origin, each face subdivided into quads, textured from a 4 x 3
// cross-shaped atlas: the side faces front, right, back (mirrored in u) and left in the middle
// row, the bottom below the front and the top above it.

#include "graph/basic_operator.h"
#include "mesh/mesh_operator.h"

namespace zf {

class Cube : public MeshOperator {
public:
    Cube();
    int getTypeId() const override { return int(TypeId::Cube); }
    // Quads in the order: per row of the side band, front and back for each x step, then left
    // and right for each z step; then the caps, bottom and top, with z as the outer loop.
    void execute() override;

private:
    Vector3IntOperator* segments_; // vertices per edge along x, y, z
    Vector3FloatOperator* size_;   // edge lengths along x, y, z
};

} // namespace zf
