// Torus: the torus section with independent ring and tube ranges.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "mesh/torus.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::nearVector;
using test::param;
using test::sameVector;

struct TorusSetup {
    Vector2i segments;
    Vector2 radii;
    Vector2 sweep;
    Vector2 startAngle;
};

const Mesh& buildTorus(Torus& torus, const TorusSetup& s)
{
    param<Vector2IntOperator>(torus, 0).set(s.segments);
    param<Vector2FloatOperator>(torus, 1).set(s.radii);
    param<Vector2FloatOperator>(torus, 2).set(s.sweep);
    param<Vector2FloatOperator>(torus, 3).set(s.startAngle);
    torus.execute();
    return torus.mesh();
}

const TorusSetup example = {{4, 4}, {2, 0.5f}, {360, 360}, {30, 90}};

TEST(Torus, FirstQuadStartsAtTheGivenAnglesAndStepsAroundTheTubeFirst)
{
    Torus torus;
    const Mesh& mesh = buildTorus(torus, example);
    EXPECT_EQ(mesh.quadCount, 16);
    ASSERT_EQ(mesh.vertices.size(), 64u);

    const Vector3 positions[4] = {
        {1, 1.7320508f, 0.5f}, {1.25f, 2.1650635f, 0}, {2.1650635f, -1.25f, 0}, {1.7320508f, -1, 0.5f}};
    const Vector2 uvs[4] = {{0, 0}, {0, -0.25f}, {0.25f, -0.25f}, {0.25f, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "corner " << i);
        EXPECT_TRUE(nearVector(mesh.vertices[i].position, positions[i], 2e-5));
        EXPECT_TRUE(sameVector(mesh.vertices[i].uv0, uvs[i]));
    }
}

TEST(Torus, AnglesUseTheEnginesPi)
{
    // The outermost line of the tube lies at 90 degrees; with pi = 3.1416 its z is 0.5 cos of
    // a little more than a right angle, not 0.
    Torus torus;
    const Mesh& mesh = buildTorus(torus, example);
    EXPECT_NEAR(mesh.vertices[1].position.z, -1.80999507e-6, 1e-12);
}

TEST(Torus, NextQuadContinuesAroundTheRingAtTheSameTubeAngles)
{
    Torus torus;
    const Mesh& mesh = buildTorus(torus, example);
    EXPECT_TRUE(sameVector(mesh.vertices[4].position, mesh.vertices[3].position));
    EXPECT_TRUE(sameVector(mesh.vertices[5].position, mesh.vertices[2].position));
    // Quad 4 starts the second row around the tube, where quad 0's second corner was.
    EXPECT_TRUE(sameVector(mesh.vertices[16].position, mesh.vertices[1].position));
}

TEST(Torus, FaceNormalsPointIntoTheTube)
{
    Torus torus;
    const Mesh& mesh = buildTorus(torus, {{6, 5}, {3, 1}, {360, 360}, {0, 0}});
    for (int q = 0; q < mesh.quadCount; ++q) {
        const MeshVertex& v = mesh.vertices[std::size_t(4 * q)];
        // The tube's centre line is the circle of radius 3 in z = 0.
        const float ring = std::hypot(v.position.x, v.position.y);
        const Vector3 centre = {v.position.x * 3 / ring, v.position.y * 3 / ring, 0};
        EXPECT_LT(dot(v.normal, v.position - centre), 0) << "quad " << q;
    }
}

TEST(Torus, PartialSweepLeavesTheRingOpen)
{
    Torus torus;
    const Mesh& mesh = buildTorus(torus, {{3, 1}, {2, 0.5f}, {180, 360}, {10, 180}});
    ASSERT_EQ(mesh.quadCount, 3);
    // Start angle 180 on the tube is its outermost line, at distance 2.5 from the z axis.
    const double ringAngles[4] = {10, 70, 130, 190};
    for (int j = 0; j < 4; ++j) {
        const MeshVertex& v = mesh.vertices[j < 3 ? std::size_t(4 * j) : std::size_t(4 * 2 + 3)];
        const double b = ringAngles[j] * 3.1416 / 180;
        SCOPED_TRACE(testing::Message() << "ring angle " << ringAngles[j]);
        EXPECT_TRUE(nearVector(v.position, {float(2.5 * std::sin(b)), float(2.5 * std::cos(b)), 0}, 1e-5));
    }
}

TEST(Torus, CountsBelowOneOrBeyondTheLimitGiveAnEmptyMesh)
{
    const Vector2i cases[] = {
        {0, 4}, {4, 0}, {-2, -2}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {1 << 10, (1 << 8) + 1}};
    for (const Vector2i& s : cases) {
        SCOPED_TRACE(testing::Message() << "segments " << s.x << ", " << s.y);
        Torus torus;
        const Mesh& mesh = buildTorus(torus, {s, {2, 0.5f}, {360, 360}, {0, 0}});
        EXPECT_EQ(mesh.quadCount, 0);
        EXPECT_TRUE(mesh.vertices.empty());
    }
}

} // namespace
} // namespace zf
