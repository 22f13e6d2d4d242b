#pragma once
// Plane: a rectangle in z = 0 centred on the origin, subdivided into quads. Its corners run
// clockwise seen from +z, so every face normal is (0, 0, -1), and u runs from 0 to -1 across
// it: with repeat wrapping the texture shows mirrored in x.

#include "graph/basic_operator.h"
#include "mesh/mesh_operator.h"

namespace zf {

class Plane : public MeshOperator {
public:
    Plane();
    int getTypeId() const override { return int(TypeId::Plane); }
    // Rows along y (outer loop), quads along x within a row.
    void execute() override;

private:
    void buildQuads(int nx, int ny, const Vector2& size);


    Vector2IntOperator* segments_; // vertices per edge along x and y
    Vector2FloatOperator* size_;   // extent along x and y
};

} // namespace zf
