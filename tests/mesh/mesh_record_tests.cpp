// The mesh record and the MeshOperator base: the default vertex, face normals and copying.

#include <gtest/gtest.h>

#include <cstring>

#include "mesh/mesh.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::addPrimitive;
using test::sameVector;
using test::SourceMesh;

// Pins down the rules of the mesh data: the default vertex, the empty start, which vertices get
// face normals, and what a copy takes over. Vertices lie in one array grouped as points, lines,
// triangles and quads, so the counts a test sets must match the primitives it adds, in that order.
// For the copy, a counting source operator shows when it is executed.
TEST(MeshVertex, DefaultVertexFacesPlusZAndIsOpaqueBlack)
{
    const MeshVertex v = defaultVertex();
    EXPECT_TRUE(sameVector(v.position, {0, 0, 0}));
    EXPECT_TRUE(sameVector(v.tangent, {0, 0, 0}));
    EXPECT_TRUE(sameVector(v.binormal, {0, 0, 0}));
    EXPECT_TRUE(sameVector(v.normal, {0, 0, 1}));
    EXPECT_EQ(v.color, (VertexColor{0, 0, 0, 255}));
    EXPECT_TRUE(sameVector(v.uv0, {0, 0}));
    EXPECT_TRUE(sameVector(v.uv1, {0, 0}));
}

TEST(MeshOperator, StartsEmpty)
{
    SourceMesh m;
    EXPECT_EQ(m.mesh().pointCount, 0);
    EXPECT_EQ(m.mesh().lineCount, 0);
    EXPECT_EQ(m.mesh().triangleCount, 0);
    EXPECT_EQ(m.mesh().quadCount, 0);
    EXPECT_TRUE(m.mesh().vertices.empty());
}

TEST(ComputeFaceNormals, QuadNormalComesFromItsDiagonals)
{
    Mesh mesh;
    mesh.quadCount = 1;
    // From A to C is (1, -1, 0), from B to D is (-1, -1, 0). Their cross product (0, 0, -2)
    // normalises to -z, the opposite of the normal addPrimitive gives.
    addPrimitive(mesh, {{-1, 0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {-1, -0.5f, 0}});
    computeFaceNormals(mesh);
    for (const MeshVertex& v : mesh.vertices)
        EXPECT_TRUE(sameVector(v.normal, {0, 0, -1}));
}

TEST(ComputeFaceNormals, BentQuadGetsTheDiagonalsNormalNotATrianglesNormal)
{
    // Corner D lifted: the triangle A, B, C lies in z = 0, but the diagonals tilt the normal.
    Mesh mesh;
    mesh.quadCount = 1;
    addPrimitive(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}});
    computeFaceNormals(mesh);
    // cross((1, 1, 0), (-1, 1, 1)) = (1, -1, 2), normalised.
    const float k = float(1.0 / double(float(std::sqrt(6.0))));
    // k is 1 / sqrt(6), about 0.408. Doubling a float is exact, so 2 * k brings in no rounding of
    // its own.
    EXPECT_TRUE(sameVector(mesh.vertices[3].normal, {k, -k, 2 * k}));
}

TEST(ComputeFaceNormals, SkipsPointsAndLinesAndStartsTrianglesAfterThem)
{
    Mesh mesh;
    mesh.pointCount = 1;
    mesh.lineCount = 1;
    mesh.triangleCount = 1;
    mesh.quadCount = 1;
    addPrimitive(mesh, {{5, 5, 5}});
    addPrimitive(mesh, {{0, 0, 0}, {1, 0, 0}});
    addPrimitive(mesh, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});                // faces -z
    addPrimitive(mesh, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});     // faces -x
    // Not of unit length, so it cannot be confused with a computed normal.
    const Vector3 marker = {7, 8, 9};
    for (MeshVertex& v : mesh.vertices)
        v.normal = marker;

    computeFaceNormals(mesh);

    // Vertex 0 is the point, 1 and 2 the line, 3 to 5 the triangle, 6 to 9 the quad.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, marker)) << "point or line vertex " << i;
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, {0, 0, -1})) << "triangle vertex " << i;
    for (int i = 6; i < 10; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, {-1, 0, 0})) << "quad vertex " << i;
}

// Exposes the protected copy for the test.
class CopyingMesh : public SourceMesh {
public:
    void copyFrom(MeshOperator& source) { copyMeshFrom(source); }
};

TEST(CopyMeshFrom, ExecutesADirtySourceAndCopiesItByteForByte)
{
    SourceMesh source;
    Mesh m;
    m.pointCount = 1;
    m.triangleCount = 1;
    addPrimitive(m, {{1, 2, 3}});
    addPrimitive(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Fields other than the position get values of their own, so that a copy of positions alone
    // would fail.
    m.vertices[2].color = {1, 2, 3, 4};
    m.vertices[3].tangent = {0.5f, -0.25f, 0};
    m.vertices[3].uv1 = {3, 4};
    // Setting the mesh leaves the source dirty, so the first copy has to execute it.
    source.setMesh(m);

    CopyingMesh copy;
    copy.edit().quadCount = 9; // whatever was there before goes
    copy.edit().vertices.resize(40);
    copy.copyFrom(source);

    EXPECT_EQ(source.executes, 1);
    EXPECT_EQ(copy.mesh().pointCount, 1);
    EXPECT_EQ(copy.mesh().lineCount, 0);
    EXPECT_EQ(copy.mesh().triangleCount, 1);
    EXPECT_EQ(copy.mesh().quadCount, 0);
    ASSERT_EQ(copy.mesh().vertices.size(), 4u);
    // Comparing bytes covers every field of the vertex, including one added later.
    EXPECT_EQ(std::memcmp(copy.mesh().vertices.data(), m.vertices.data(), 4 * sizeof(MeshVertex)), 0);
    // The copy owns its vertices; sharing the buffer would let changes to one mesh reach the
    // other.
    EXPECT_NE(copy.mesh().vertices.data(), source.mesh().vertices.data());

    copy.copyFrom(source);
    EXPECT_EQ(source.executes, 1) << "a clean source is not executed again";
}

} // namespace
} // namespace zf
