// MeshExplode: faces pushed apart from a centre by a noisy distance.

#include <gtest/gtest.h>

#include "math/noise.h"
#include "mesh/mesh_explode.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::addPrimitive;
using test::nearVector;
using test::param;
using test::sameVector;
using test::SourceMesh;

struct ExplodeRig {
    SourceMesh source;
    MeshExplode explode;

    ExplodeRig(int seed, float noiseAmount, Vector3 center, float baseDistance)
    {
        param<IntOperator>(explode, 0).setValue(seed);
        param<FloatOperator>(explode, 1).setValue(noiseAmount);
        param<FloatOperator>(explode, 2).setValue(123); // not used
        param<Vector3FloatOperator>(explode, 3).set(center);
        param<FloatOperator>(explode, 4).setValue(baseDistance);
        connect(source, explode);
    }
    const Mesh& build()
    {
        explode.execute();
        return explode.mesh();
    }
};

// A point, then the triangle and the quad of the worked example.
Mesh pointTriangleQuad()
{
    Mesh m;
    m.pointCount = 1;
    m.triangleCount = 1;
    m.quadCount = 1;
    addPrimitive(m, {{0.5f, 0.5f, 7}});
    addPrimitive(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    addPrimitive(m, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}});
    for (std::size_t i = 0; i < m.vertices.size(); ++i)
        m.vertices[i].normal = {float(i), 0, 1};
    return m;
}

TEST(MeshExplode, MovesEachFaceAlongItsCentroidsDirectionByTheNoisyDistance)
{
    ExplodeRig rig(7, 2, {0.5f, 0.5f, 0}, 0.25f);
    const Mesh input = pointTriangleQuad();
    rig.source.setMesh(input);
    const Mesh& mesh = rig.build();
    EXPECT_EQ(rig.source.executes, 1) << "the dirty input is executed first";

    // The triangle's centroid uses 0.333, so its offset from the centre samples the noise at
    // -166, not -167; L is about -4.3424 and turns the move back through the centre.
    const Vector3 triangleMove = {3.0705f, 3.0705f, 0};
    const Vector3 quadMove = {-1.0959f, 0, 0};
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(nearVector(mesh.vertices[i].position, input.vertices[i].position + triangleMove, 6e-5)) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_TRUE(nearVector(mesh.vertices[i].position, input.vertices[i].position + quadMove, 6e-5)) << i;

    EXPECT_TRUE(sameVector(mesh.vertices[0].position, input.vertices[0].position)) << "points do not move";
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, input.vertices[i].normal)) << "normals stay, vertex " << i;
}

TEST(MeshExplode, TriangleCentroidUsesAThirdOf0Point333)
{
    // The corners sum to (3, 0, 0): the centroid is (0.999, 0, 0), so the noise is sampled at
    // 999 along x (a true third would sample at 1000), and the face moves along +x.
    const int seed = 11;
    ExplodeRig rig(seed, 1, {0, 0, 0}, 0);
    Mesh m;
    m.triangleCount = 1;
    addPrimitive(m, {{0, -1, 0}, {1, 1, 0}, {2, 0, 0}});
    rig.source.setMesh(m);
    const Mesh& mesh = rig.build();
    const double noise = double(latticeNoise1(seed, 0)) + latticeNoise1(seed, 999) + latticeNoise1(seed, 0);
    EXPECT_TRUE(sameVector(mesh.vertices[0].position, {float(noise), -1, 0}));
}

TEST(MeshExplode, EveryVertexOfAFaceMovesByTheSameOffset)
{
    ExplodeRig rig(3, 0.5f, {0.1f, -0.2f, 0.3f}, 1);
    const Mesh input = pointTriangleQuad();
    rig.source.setMesh(input);
    const Mesh& mesh = rig.build();
    const Vector3 quadMove = mesh.vertices[4].position - input.vertices[4].position;
    for (int i = 5; i < 8; ++i)
        EXPECT_TRUE(nearVector(mesh.vertices[i].position - input.vertices[i].position, quadMove, 1e-6)) << i;
}

TEST(MeshExplode, PositionsFollowTheInputWhileOtherFieldsStayAsFirstCopied)
{
    ExplodeRig rig(7, 0, {0, 0, -10}, 1);
    Mesh input = pointTriangleQuad();
    rig.source.setMesh(input);
    rig.build();

    for (MeshVertex& v : input.vertices) {
        v.position.z += 1;
        v.uv0 = {9, 9};
        v.normal = {0, 1, 0};
    }
    rig.source.setMesh(input);
    const Mesh& mesh = rig.build();
    // No noise: every face moves by 1 along its centroid's direction from (0, 0, -10).
    Vector3 direction = Vector3{2.5f, 0.5f, 1} - Vector3{0, 0, -10};
    normalizeInPlace(direction);
    EXPECT_TRUE(nearVector(mesh.vertices[4].position, input.vertices[4].position + direction, 1e-6));
    EXPECT_TRUE(sameVector(mesh.vertices[4].uv0, {0, 0}));
    EXPECT_TRUE(sameVector(mesh.vertices[4].normal, {4, 0, 1}));
}

TEST(MeshExplode, WithoutExactlyOneInputTheMeshIsEmpty)
{
    MeshExplode explode;
    explode.execute();
    EXPECT_TRUE(explode.mesh().vertices.empty());
    EXPECT_EQ(explode.mesh().quadCount, 0);
}

} // namespace
} // namespace zf
