// MeshSmoothNormals: face normals averaged across faces meeting at a shallow angle.

#include <gtest/gtest.h>

#include <cmath>

#include "mesh/mesh_smooth_normals.h"
#include "mesh/torus.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::addPrimitive;
using test::nearVector;
using test::param;
using test::sameVector;
using test::SourceMesh;

struct SmoothRig {
    SourceMesh source;
    MeshSmoothNormals smooth;

    explicit SmoothRig(int angle)
    {
        param<IntOperator>(smooth, 0).setValue(angle);
        connect(source, smooth);
    }
    const Mesh& build(const Mesh& input)
    {
        source.setMesh(input);
        smooth.execute();
        return smooth.mesh();
    }
};

// Two quads meeting at a right angle along the edge from (1, 0, 0) to (1, 1, 0): one facing
// +z, one facing +x. The input normals are wrong on purpose: they must be ignored.
Mesh rightAngleFold()
{
    Mesh m;
    m.quadCount = 2;
    addPrimitive(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    addPrimitive(m, {{1, 0, 0}, {1, 0, -1}, {1, 1, -1}, {1, 1, 0}});
    for (MeshVertex& v : m.vertices)
        v.normal = {0, -1, 0};
    return m;
}

bool onSharedEdge(std::size_t i) { return i == 1 || i == 2 || i == 4 || i == 7; }

TEST(MeshSmoothNormals, FoldSharperThanTheAngleKeepsFlatNormals)
{
    SmoothRig rig(45);
    const Mesh& mesh = rig.build(rightAngleFold());
    EXPECT_EQ(rig.source.executes, 1) << "the dirty input is executed first";
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, i < 4 ? Vector3{0, 0, 1} : Vector3{1, 0, 0})) << i;
}

TEST(MeshSmoothNormals, FoldWithinTheAngleAveragesAlongTheSharedEdgeOnly)
{
    SmoothRig rig(100);
    const Mesh& mesh = rig.build(rightAngleFold());
    const float h = 0.70710677f; // 0.5 / |(0.5, 0, 0.5)| in float steps
    for (std::size_t i = 0; i < 8; ++i) {
        const Vector3 flat = i < 4 ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, onSharedEdge(i) ? Vector3{h, 0, h} : flat)) << i;
    }
}

TEST(MeshSmoothNormals, NearlyEqualNormalsMergeEvenAtAngleZero)
{
    // The second quad is tilted by less than 0.001 per normal component, so the two count
    // as equal and are averaged although no angle is smaller than 0.
    Mesh m;
    m.quadCount = 2;
    addPrimitive(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    addPrimitive(m, {{1, 0, 0}, {2, 0, 0.0005f}, {2, 1, 0.0005f}, {1, 1, 0}});
    SmoothRig rig(0);
    const Mesh& mesh = rig.build(m);
    const Vector3 tilted = mesh.vertices[5].normal;
    EXPECT_FALSE(sameVector(tilted, {0, 0, 1})) << "the far edge keeps the tilted flat normal";
    Vector3 mean = (Vector3{0, 0, 1} + tilted) * 0.5f;
    normalizeInPlace(mean);
    EXPECT_TRUE(sameVector(mesh.vertices[1].normal, mean));
    EXPECT_TRUE(sameVector(mesh.vertices[4].normal, mean));
    EXPECT_TRUE(sameVector(mesh.vertices[0].normal, {0, 0, 1}));
}

TEST(MeshSmoothNormals, PositionsWithinAThousandthCountAsOne)
{
    // The +x face is moved away from the shared edge by `gap` along y.
    for (float gap : {0.0009f, 0.0011f}) {
        Mesh m = rightAngleFold();
        for (int i = 4; i < 8; ++i)
            m.vertices[std::size_t(i)].position.y += gap;
        SmoothRig rig(100);
        const Mesh& mesh = rig.build(m);
        const bool merged = gap < 0.001f;
        EXPECT_EQ(std::fabs(mesh.vertices[1].normal.x) > 0.5f, merged) << "gap " << gap;
    }
}

TEST(MeshSmoothNormals, PointsAndLinesKeepTheirNormals)
{
    Mesh m = rightAngleFold();
    m.pointCount = 1;
    m.lineCount = 1;
    MeshVertex marked = defaultVertex();
    marked.position = {1, 0, 0}; // where the fold's vertices are, yet not part of a face
    marked.normal = {5, 6, 7};
    m.vertices.insert(m.vertices.begin(), 3, marked);
    SmoothRig rig(100);
    const Mesh& mesh = rig.build(m);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameVector(mesh.vertices[i].normal, {5, 6, 7})) << i;
    EXPECT_TRUE(nearVector(mesh.vertices[4].normal, {0.70710677f, 0, 0.70710677f}, 0));
}

TEST(MeshSmoothNormals, SmoothedTorusVerticesShareTheNormalOfTheTubeSurface)
{
    // Every vertex of a closed torus meets four faces, across the seams too: the seam points
    // differ by the error of pi = 3.1416, well inside the 0.001 box. A flat normal is off the
    // tube's surface normal by about a tenth of a step (0.2 here); a smoothed one only by the
    // faces' unequal curvature.
    const int ringSteps = 24, tubeSteps = 16;
    Torus torus;
    param<Vector2IntOperator>(torus, 0).set({ringSteps, tubeSteps});
    param<Vector2FloatOperator>(torus, 1).set({3, 1});
    param<Vector2FloatOperator>(torus, 2).set({360, 360});
    param<Vector2FloatOperator>(torus, 3).set({0, 0});
    MeshSmoothNormals smooth;
    param<IntOperator>(smooth, 0).setValue(60);
    connect(torus, smooth);
    smooth.execute();

    const Mesh& mesh = smooth.mesh();
    ASSERT_EQ(mesh.quadCount, ringSteps * tubeSteps);
    for (const MeshVertex& v : mesh.vertices) {
        const float ring = std::hypot(v.position.x, v.position.y);
        Vector3 inward = Vector3{v.position.x * 3 / ring, v.position.y * 3 / ring, 0} - v.position;
        normalizeInPlace(inward);
        ASSERT_TRUE(nearVector(v.normal, inward, 1e-3)) << "at " << testing::PrintToString(v.position);
    }
    // The last quad of a ring row meets the first across the seam.
    const std::size_t last = 4 * std::size_t(ringSteps - 1);
    EXPECT_TRUE(nearVector(mesh.vertices[last + 3].normal, mesh.vertices[0].normal, 1e-6));
}

TEST(MeshSmoothNormals, WithoutExactlyOneInputTheMeshIsEmpty)
{
    MeshSmoothNormals smooth;
    smooth.execute();
    EXPECT_TRUE(smooth.mesh().vertices.empty());
}

} // namespace
} // namespace zf
