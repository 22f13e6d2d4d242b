// Plane: the subdivided rectangle in z = 0.

#include <gtest/gtest.h>

#include <climits>

#include "mesh/plane.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::param;
using test::sameVector;

// Sets a Plane's two inputs, runs it and compares the mesh with vertices worked out by hand.
// buildPlane puts the vertex counts along x and y into input 0 and the size into input 1,
// executes, and passes on what plane.mesh() returns, so the tests keep the Plane alive while they
// read the mesh.
const Mesh& buildPlane(Plane& plane, Vector2i segments, Vector2 size)
{
    param<Vector2IntOperator>(plane, 0).set(segments);
    param<Vector2FloatOperator>(plane, 1).set(size);
    plane.execute();
    return plane.mesh();
}

TEST(Plane, QuadsRunClockwiseFromPlusZWithUGoingNegative)
{
    Plane plane;
    const Mesh& mesh = buildPlane(plane, {3, 2}, {2, 1});
    EXPECT_EQ(mesh.quadCount, 2);
    ASSERT_EQ(mesh.vertices.size(), 8u);

    // 3 x 2 vertices make 2 x 1 quads. Corners go upper left, upper right, lower right, lower
    // left, and neighbours repeat their shared corners, hence 8 entries.
    const Vector3 positions[8] = {{-1, 0.5f, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {-1, -0.5f, 0},
                                  {0, 0.5f, 0},  {1, 0.5f, 0}, {1, -0.5f, 0}, {0, -0.5f, 0}};
    const Vector2 uvs[8] = {{0, 1}, {-0.5f, 1}, {-0.5f, 0}, {0, 0}, {-0.5f, 1}, {-1, 1}, {-1, 0}, {-0.5f, 0}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_TRUE(sameVector(mesh.vertices[i].position, positions[i]));
        EXPECT_TRUE(sameVector(mesh.vertices[i].uv0, uvs[i]));
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, {0, 0, -1}));
        EXPECT_EQ(mesh.vertices[i].color, defaultVertexColor);
    }
}

TEST(Plane, RowsAlongYAreTheOuterLoop)
{
    Plane plane;
    const Mesh& mesh = buildPlane(plane, {3, 3}, {2, 2});
    ASSERT_EQ(mesh.quadCount, 4);
    // Quad 1 is the second quad of the first row, quad 2 the first of the second row.
    EXPECT_TRUE(sameVector(mesh.vertices[4].position, {0, 0, 0}));
    // Rows climb in y and a quad starts at its upper edge: row 0 at y = 0, row 1 at y = 1.
    EXPECT_TRUE(sameVector(mesh.vertices[8].position, {-1, 1, 0}));
}

TEST(Plane, FewerThanTwoVerticesAlongAnEdgeOrTooManyQuadsGiveAnEmptyMesh)
{
    // Among them counts whose (sx - 1) x (sy - 1) is positive though no quad exists, and
    // products beyond 32 bits.
    const Vector2i cases[] = {{0, 0}, {1, 5}, {5, 1}, {-3, -3}, {2, -1}, {INT_MIN, INT_MIN},
                              {INT_MAX, INT_MAX}, {1 << 16, 1 << 16}, {2, (1 << 18) + 2}};
    // {-3, -3} would give (-4) x (-4) = 16; the last case asks for 2^18 + 1 quads, one too many.
    for (const Vector2i& s : cases) {
        SCOPED_TRACE(testing::Message() << "segments " << s.x << ", " << s.y);
        Plane plane;
        const Mesh& mesh = buildPlane(plane, s, {1, 1});
        EXPECT_EQ(mesh.quadCount, 0);
        EXPECT_TRUE(mesh.vertices.empty());
    }
}

TEST(Plane, BuildsExactlyTheLargestAllowedMesh)
{
    Plane plane;
    // (2 - 1) x 2^18 = 262144 quads, exactly the limit.
    const Mesh& mesh = buildPlane(plane, {2, (1 << 18) + 1}, {1, 1});
    EXPECT_EQ(mesh.quadCount, 1 << 18);
    EXPECT_EQ(mesh.vertices.size(), std::size_t(4) << 18);
}

} // namespace
} // namespace zf
