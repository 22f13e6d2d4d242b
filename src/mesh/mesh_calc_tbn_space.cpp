/*
 * Gives each triangle and quad a tangent and binormal. The filter copies the source mesh whole,
 * then skips the points and lines and writes one frame to all corners of each face, triangles
 * before quads as they are stored.
 */
#include "mesh/mesh_calc_tbn_space.h"

namespace zf {

namespace {

// a x e1 - b x e2, evaluated in double and rounded once per component.
Vector3 combine(double a, const Vector3& e1, double b, const Vector3& e2)
{
    return {float(a * e1.x - b * e2.x), float(a * e1.y - b * e2.y), float(a * e1.z - b * e2.z)};
}

void setFaceFrame(MeshVertex* corners, int count)
{
    Vector3 tangent, binormal;
    faceTangentFrame(corners, tangent, binormal);
    for (int i = 0; i < count; ++i) {
        corners[i].tangent = tangent;
        corners[i].binormal = binormal;
    }
}

} // namespace

void faceTangentFrame(const MeshVertex* corners, Vector3& tangent, Vector3& binormal)
{
    const MeshVertex& a = corners[0];
    const MeshVertex& b = corners[1];
    const MeshVertex& c = corners[2];
    const Vector3 e1 = a.position - c.position;
    const Vector3 e2 = b.position - c.position;
    const Vector2 d1 = a.uv0 - c.uv0;
    const Vector2 d2 = b.uv0 - c.uv0;
    // With e1 = T*d1.x + B*d1.y, and e2 likewise from d2, these sums leave T and B, each times
    // d1.x*d2.y - d2.x*d1.y; normalising drops the size of that factor but keeps its sign.
    tangent = combine(d2.y, e1, d1.y, e2);
    binormal = combine(d1.x, e2, d2.x, e1);
    normalizeInPlace(tangent);
    normalizeInPlace(binormal);
}

void MeshCalcTBNSpace::filter(MeshOperator& source)
{
    copyMeshFrom(source);

    MeshVertex* v = mesh_.vertices.data() + mesh_.firstTriangleVertex();
    for (int t = 0; t < mesh_.triangleCount; ++t, v += 3)
        setFaceFrame(v, 3);
    for (int q = 0; q < mesh_.quadCount; ++q, v += 4)
        setFaceFrame(v, 4);
}

} // namespace zf
