#pragma once
// Torus: a section of a torus around the z axis, with independent angular ranges around the
// ring and around the tube; 360 degrees closes the shape either way. The point at tube angle a
// and ring angle b is ((R + r sin a) sin b, (R + r sin a) cos b, r cos a): ring angle 0 is
// the +y direction, and a tube angle of 90 degrees is the outermost line of the tube.
//
// With positive sweeps the face normals point into the tube.

#include "graph/basic_operator.h"
#include "mesh/mesh_operator.h"

namespace zf {

class Torus : public MeshOperator {
public:
    Torus();
    int getTypeId() const override { return int(TypeId::Torus); }
    // Rows around the tube (outer loop), quads around the ring within a row.
    void execute() override;

private:
    Vector2IntOperator* segments_;     // quads around the ring, around the tube
    Vector2FloatOperator* radii_;      // ring radius R, tube radius r
    Vector2FloatOperator* sweep_;      // degrees covered around the ring, around the tube
    Vector2FloatOperator* startAngle_; // degrees, around the ring, around the tube
};

} // namespace zf
