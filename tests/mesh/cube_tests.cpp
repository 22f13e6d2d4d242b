// Cube: the subdivided box, its quad order and its texture atlas.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "mesh/cube.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::param;
using test::sameVector;

// Sets both parameters by position, segments at 0 and size at 1, then executes. The segments are
// vertex counts along each axis, so 2 means one step. The returned mesh belongs to the cube and
// must not be used after the cube is gone.
const Mesh& buildCube(Cube& cube, Vector3i segments, Vector3 size)
{
    param<Vector3IntOperator>(cube, 0).set(segments);
    param<Vector3FloatOperator>(cube, 1).set(size);
    cube.execute();
    return cube.mesh();
}

struct Corner {
    Vector3 position;
    Vector2 uv;
};

// Quad q occupies vertices 4q to 4q + 3. That indexing holds only while the mesh has no points,
// lines or triangles stored ahead of the quads. Corner order is part of the check, since it
// decides the winding.
void expectQuad(const Mesh& mesh, int quad, const Corner (&corners)[4], Vector3 normal)
{
    for (int i = 0; i < 4; ++i) {
        const MeshVertex& v = mesh.vertices[std::size_t(4 * quad + i)];
        SCOPED_TRACE(testing::Message() << "quad " << quad << " corner " << i);
        EXPECT_TRUE(sameVector(v.position, corners[i].position));
        EXPECT_TRUE(sameVector(v.uv0, corners[i].uv));
        EXPECT_TRUE(sameVector(v.normal, normal));
    }
}

// The atlas has four columns of width 0.25 and three rows split near k and twoK. The side faces
// fill the middle row; the bottom and top faces take the first column of the lower and upper rows.
const float k = 0.33333f;
const float twoK = 0.66666f;
// 1 - k: 0.66667 to five places, though not the float nearest 0.66667.
const float oneMinusK = float(1 - double(k));

TEST(Cube, OneQuadPerFaceInTheOrderFrontBackLeftRightBottomTop)
{
    Cube cube;
    // Three different sizes give half extents 1, 2 and 3, so a swapped axis cannot go unnoticed.
    const Mesh& mesh = buildCube(cube, {2, 2, 2}, {2, 4, 6});
    EXPECT_EQ(mesh.quadCount, 6);
    EXPECT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.pointCount + mesh.lineCount + mesh.triangleCount, 0);

    // front, back, left, right, bottom, top
    expectQuad(mesh, 0, {{{-1, -2, 3}, {0, k}}, {{1, -2, 3}, {0.25f, k}},
                         {{1, 2, 3}, {0.25f, twoK}}, {{-1, 2, 3}, {0, twoK}}}, {0, 0, 1});
    // The back face runs from +x to -x so that it stays counter-clockwise seen from outside, as
    // the other faces are.
    expectQuad(mesh, 1, {{{1, -2, -3}, {0.5f, k}}, {{-1, -2, -3}, {0.75f, k}},
                         {{-1, 2, -3}, {0.75f, twoK}}, {{1, 2, -3}, {0.5f, twoK}}}, {0, 0, -1});
    // Left ends the strip at u = 1, not 0, although it meets the front face there. Its second
    // corner goes up instead of along the edge, unlike the front, back and right faces.
    expectQuad(mesh, 2, {{{-1, -2, 3}, {1, k}}, {{-1, 2, 3}, {1, twoK}},
                         {{-1, 2, -3}, {0.75f, twoK}}, {{-1, -2, -3}, {0.75f, k}}}, {-1, 0, 0});
    expectQuad(mesh, 3, {{{1, -2, 3}, {0.25f, k}}, {{1, -2, -3}, {0.5f, k}},
                         {{1, 2, -3}, {0.5f, twoK}}, {{1, 2, 3}, {0.25f, twoK}}}, {1, 0, 0});
    expectQuad(mesh, 4, {{{1, -2, 3}, {0.25f, k}}, {{-1, -2, 3}, {0, k}},
                         {{-1, -2, -3}, {0, 0}}, {{1, -2, -3}, {0.25f, 0}}}, {0, -1, 0});
    // The top starts at oneMinusK, slightly above the twoK where the side faces end, so the two
    // constants are not interchangeable.
    expectQuad(mesh, 5, {{{-1, 2, 3}, {0, oneMinusK}}, {{1, 2, 3}, {0.25f, oneMinusK}},
                         {{1, 2, -3}, {0.25f, 1}}, {{-1, 2, -3}, {0, 1}}}, {0, 1, 0});
}

TEST(Cube, GeneratedVerticesAreOpaqueBlackWithoutTangentFrameOrSecondUvs)
{
    Cube cube;
    const Mesh& mesh = buildCube(cube, {3, 2, 4}, {1, 1, 1});
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_EQ(v.color, defaultVertexColor);
        EXPECT_TRUE(sameVector(v.uv1, {0, 0}));
        EXPECT_TRUE(sameVector(v.tangent, {0, 0, 0}));
        EXPECT_TRUE(sameVector(v.binormal, {0, 0, 0}));
    }
}

// The face each quad belongs to, read from its normal.
std::vector<char> faceSequence(const Mesh& mesh)
{
    std::vector<char> faces;
    for (int q = 0; q < mesh.quadCount; ++q) {
        const Vector3 n = mesh.vertices[std::size_t(4 * q)].normal;
        // Normals lie along an axis, so one test matches at most. Whatever matches none, even a
        // zero normal, counts as 'U'.
        const char face = n.z > 0.5f    ? 'F'
                          : n.z < -0.5f ? 'B'
                          : n.x < -0.5f ? 'L'
                          : n.x > 0.5f  ? 'R'
                          : n.y < -0.5f ? 'D'
                                        : 'U';
        faces.push_back(face);
    }
    return faces;
}

TEST(Cube, SideBandRowsComeFirstThenCapsWithZAsTheOuterLoop)
{
    Cube cube;
    const Mesh& mesh = buildCube(cube, {3, 3, 3}, {2, 2, 2});
    ASSERT_EQ(mesh.quadCount, 24);
    // Three vertices make two steps per axis. A row holds two front/back pairs and two left/right
    // pairs, 8 quads; two rows and 8 cap quads make 24.
    const std::string row = "FBFBLRLR";
    const std::string caps = "DUDUDUDU";
    const std::vector<char> faces = faceSequence(mesh);
    EXPECT_EQ(std::string(faces.begin(), faces.end()), row + row + caps);

    // Row j = 1 starts at quad 8, one step up in y. A bottom quad starts at corner (xB, zB):
    // quad 18 is the second x step of z step 0, quad 20 the first x step of z step 1.
    EXPECT_TRUE(sameVector(mesh.vertices[4 * 8].position, {-1, 0, 1}));
    // The caps begin at the back: z step 0 spans -1 to 0 and a bottom quad starts at its larger x
    // and z, which gives (1, -1, 0).
    EXPECT_TRUE(sameVector(mesh.vertices[4 * 18].position, {1, -1, 0}));
    EXPECT_TRUE(sameVector(mesh.vertices[4 * 20].position, {0, -1, 1}));
}

TEST(Cube, OneVertexAlongXLeavesOnlyTheLeftAndRightFaces)
{
    Cube cube;
    // With no step along x, the front, back and cap faces vanish, leaving one left/right pair for
    // each of the two y rows.
    const Mesh& mesh = buildCube(cube, {1, 3, 2}, {2, 2, 2});
    const std::vector<char> faces = faceSequence(mesh);
    EXPECT_EQ(std::string(faces.begin(), faces.end()), "LRLR");
    EXPECT_EQ(mesh.quadCount, 4);
}

TEST(Cube, CountsWithoutQuadsOrBeyondTheLimitGiveAnEmptyMesh)
{
    // Counts below 1 must be treated as no steps: for {0, 0, 0}, multiplying the raw differences
    // of -1 would give 2 + 2 + 2 = 6 quads. A face needs steps along two axes, so {2, 1, 1} has
    // none.
    const Vector3i cases[] = {
        {1, 1, 1}, {0, 0, 0}, {-5, -5, -5}, {2, 1, 1},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX}, // would overflow a 32-bit quad count
        {INT_MAX, 1, 1},             // a huge count with nothing to pair it with: no quads, no time
        {1 << 18, 2, 1},             // front and back: 2^19 quads
    };
    for (const Vector3i& s : cases) {
        SCOPED_TRACE(testing::Message() << "segments " << s.x << ", " << s.y << ", " << s.z);
        Cube cube;
        const Mesh& mesh = buildCube(cube, s, {1, 1, 1});
        EXPECT_EQ(mesh.quadCount, 0);
        EXPECT_TRUE(mesh.vertices.empty());
    }
}

TEST(Cube, RebuildsWhenAParameterChanges)
{
    Cube cube;
    buildCube(cube, {2, 2, 2}, {2, 2, 2});
    param<Vector3IntOperator>(cube, 0).set({3, 2, 2});
    EXPECT_TRUE(cube.isDirty());
    cube.execute();
    // Steps are now 2, 1 and 1: front and back have 2 quads each, left and right 1, bottom and top
    // 2, so 10 in all.
    EXPECT_EQ(cube.mesh().quadCount, 2 * (2 + 1 + 2));
    EXPECT_FALSE(cube.isDirty());
}

} // namespace
} // namespace zf
