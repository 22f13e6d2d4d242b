/*
 * Empties mesh records and overwrites vertex normals with flat face normals. The normal pass walks
 * the flat vertex list with one pointer, triangles first and quads straight after, so it relies on
 * the counts matching the list.
 */
#include "mesh/mesh.h"

namespace zf {

void clearMesh(Mesh& mesh)
{
    mesh.vertices.clear();
    mesh.pointCount = 0;
    mesh.lineCount = 0;
    mesh.triangleCount = 0;
    mesh.quadCount = 0;
}

Vector3 triangleNormal(const MeshVertex* corners)
{
    const Vector3& a = corners[0].position;
    Vector3 n = cross(corners[1].position - a, corners[2].position - a);
    normalizeInPlace(n);
    return n;
}

Vector3 quadNormal(const MeshVertex* corners)
{
    const Vector3 diagonalAC = corners[2].position - corners[0].position;
    const Vector3 diagonalBD = corners[3].position - corners[1].position;
    // For the unit square (0,0), (1,0), (1,1), (0,1) the diagonals are (1,1,0) and (-1,1,0); their
    // cross product is (0,0,2), normalised to (0,0,1).
    Vector3 n = cross(diagonalAC, diagonalBD);
    normalizeInPlace(n);
    return n;
}

namespace {

void setFaceNormal(MeshVertex* corners, int cornerCount, const Vector3& n)
{
    for (int i = 0; i < cornerCount; ++i)
        corners[i].normal = n;
}

} // namespace

void computeFaceNormals(Mesh& mesh)
{
    MeshVertex* v = mesh.vertices.data() + mesh.firstTriangleVertex();
    for (int t = 0; t < mesh.triangleCount; ++t, v += 3)
        setFaceNormal(v, 3, triangleNormal(v));
    for (int q = 0; q < mesh.quadCount; ++q, v += 4)
        setFaceNormal(v, 4, quadNormal(v));
}

} // namespace zf
