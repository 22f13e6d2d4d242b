#pragma once
// Writing a mesh out for inspection in other programs. Every real is printed with nine
// significant digits, enough for each float to read back to the same bits.

#include <ostream>

#include "mesh/mesh.h"

namespace zf {

// Wavefront OBJ: for every vertex in mesh order a position (v), a texture coordinate from uv0
// (vt) and a normal (vn), so vertex i is index i + 1 of all three; then the points (p), lines
// (l), triangles and quads (f v/vt/vn) in mesh order. A mesh that repeats vertices per face
// stays that way: faces share no indices.
void writeMeshObj(const Mesh& mesh, std::ostream& out);

// Comma-separated values: a line with the four primitive counts, a header line, then one line
// per vertex in mesh order with every field: position, tangent, binormal, normal, colour (as
// integers 0 to 255), uv0, uv1.
void writeMeshCsv(const Mesh& mesh, std::ostream& out);

} // namespace zf
