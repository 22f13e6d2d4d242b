#pragma once
// The mesh record: one flat vertex list holding the primitives back to back, grouped by kind:
// first pointCount points (1 vertex each), then lineCount lines (2), then triangleCount
// triangles (3), then quadCount quads (4), with nothing in between. There are no index
// buffers; this list is all the draw code ever sees.
//
// Triangles and quads are wound counter-clockwise seen from the side their normal faces.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/mesh_vertex.h"

namespace zf {

struct Mesh {
    int pointCount = 0;
    int lineCount = 0;
    int triangleCount = 0;
    int quadCount = 0;
    std::vector<MeshVertex> vertices;

    std::size_t firstTriangleVertex() const { return std::size_t(pointCount) + 2 * std::size_t(lineCount); }
    std::size_t firstQuadVertex() const { return firstTriangleVertex() + 3 * std::size_t(triangleCount); }
};

// The most quads a generator builds. Segment counts come from parameters, and a wrong one
// must not take all memory: this is a 512 x 512 torus, 68 MiB of vertices. A generator asked
// for more builds an empty mesh.
inline constexpr std::int64_t maxGeneratedQuads = std::int64_t(1) << 18;

// Counts 0 and no vertices; the storage stays allocated so a rebuild of the same size
// allocates nothing.
void clearMesh(Mesh& mesh);

// Flat normals: cross(B - A, C - A) for a triangle, the cross product of the two diagonals
// for a quad (so a slightly bent quad gets an averaged normal), normalised. A degenerate face
// gets the non-finite result of normalising a zero vector.
Vector3 triangleNormal(const MeshVertex* corners);
Vector3 quadNormal(const MeshVertex* corners);

// Gives every triangle and quad its flat normal on all its vertices; points and lines keep
// theirs.
void computeFaceNormals(Mesh& mesh);

} // namespace zf
