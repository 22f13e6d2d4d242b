// MeshCalcTBNSpace: per-face tangent and binormal from positions and first texture coordinates.

#include <gtest/gtest.h>

#include "mesh/mesh_calc_tbn_space.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::sameVector;
using test::SourceMesh;
using test::vertexAt;

// Connects one source to the operator under test. build() executes only the operator, which has to
// pull the new mesh from the source itself. The reference it returns points into the rig, so the
// rig must outlive it.
struct TbnRig {
    SourceMesh source;
    MeshCalcTBNSpace tbn;

    TbnRig() { connect(source, tbn); }
    const Mesh& build(const Mesh& input)
    {
        source.setMesh(input);
        tbn.execute();
        return tbn.mesh();
    }
};

TEST(MeshCalcTBNSpace, FollowsTheTextureDirectionsAndMirrorsWithThem)
{
    struct Case {
        Vector2 secondUv;
        Vector3 tangent, binormal;
    };
    // With edges e1, e2 and their uv differences, the expected frame follows e1 * dv2 - e2 * dv1
    // and e2 * du1 - e1 * du2. Dividing by the determinant, -1 in the mirrored row, would flip
    // both vectors and give (-1, 0, 0) and (0, 1, 0).
    const Case cases[] = {
        {{1, 0}, {1, 0, 0}, {0, 1, 0}},
        {{-1, 0}, {1, 0, 0}, {0, -1, 0}}, // mirrored in u: the determinant is not used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second uv " << c.secondUv.x);
        Mesh m;
        m.triangleCount = 1;
        m.vertices = {vertexAt({0, 0, 0}, {0, 0}), vertexAt({1, 0, 0}, c.secondUv), vertexAt({0, 1, 0}, {0, 1})};
        TbnRig rig;
        const Mesh& mesh = rig.build(m);
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_TRUE(sameVector(v.tangent, c.tangent));
            EXPECT_TRUE(sameVector(v.binormal, c.binormal));
        }
    }
}

TEST(MeshCalcTBNSpace, QuadsTakeTheFrameOfTheirFirstThreeCornersAndPointsLinesKeepZero)
{
    Mesh m;
    m.pointCount = 1;
    m.lineCount = 1;
    m.quadCount = 1;
    // Vertices are stored by primitive kind: the point at 0, the line at 1 and 2, the quad from 3
    // to 6.
    m.vertices = {vertexAt({0, 0, 0}), vertexAt({0, 0, 0}), vertexAt({1, 0, 0}),
                  // A quad in the xz plane, u along -z, v along x; the odd fourth uv is not read.
                  vertexAt({0, 0, 0}, {0, 0}, {0, 3, 0}), vertexAt({0, 0, -2}, {1, 0}), vertexAt({2, 0, -2}, {1, 1}),
                  vertexAt({2, 0, 0}, {7, -7})};
    TbnRig rig;
    const Mesh& mesh = rig.build(m);
    EXPECT_EQ(rig.source.executes, 1) << "the dirty input is executed first";
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameVector(mesh.vertices[i].tangent, {0, 0, 0})) << i;
        EXPECT_TRUE(sameVector(mesh.vertices[i].binormal, {0, 0, 0})) << i;
    }
    // The edges (0, 0, -2) and (2, 0, -2) give (0, 0, -2) and (2, 0, 0) before scaling, so the
    // result must be normalized.
    for (int i = 3; i < 7; ++i) {
        EXPECT_TRUE(sameVector(mesh.vertices[i].tangent, {0, 0, -1})) << i;
        EXPECT_TRUE(sameVector(mesh.vertices[i].binormal, {1, 0, 0})) << i;
    }
    EXPECT_TRUE(sameVector(mesh.vertices[3].normal, {0, 3, 0})) << "normals are left as they come";
}

TEST(MeshCalcTBNSpace, WithoutExactlyOneInputTheMeshIsEmpty)
{
    TbnRig rig;
    SourceMesh second;
    // The rig already connected its own source, so this makes two inputs. The triangle set below
    // is complete, so the empty result comes from the input count and not from missing geometry.
    connect(second, rig.tbn);
    Mesh m;
    m.triangleCount = 1;
    m.vertices = {vertexAt({0, 0, 0}), vertexAt({1, 0, 0}), vertexAt({0, 1, 0})};
    EXPECT_TRUE(rig.build(m).vertices.empty());
}

} // namespace
} // namespace zf
