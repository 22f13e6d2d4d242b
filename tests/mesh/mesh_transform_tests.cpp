// MeshTransform: scale and rotation about a pivot, then translation, of positions and normals.

#include <gtest/gtest.h>

#include "math/scalar.h"
#include "mesh/mesh_transform.h"
#include "mesh_test_support.h"

namespace zf {
namespace {

using test::addPrimitive;
using test::nearVector;
using test::param;
using test::sameVector;
using test::SourceMesh;

// Sends small meshes through MeshTransform and checks positions, normals and what is kept between
// builds. The rig connects a source, whose mesh the test sets, to the transform; set writes the
// parameters, and build executes the transform, which pulls the source when that is dirty. The
// matrix test bypasses the operators and compares transformAboutPivot with a chain of products bit
// by bit.
struct TransformRig {
    SourceMesh source;
    MeshTransform transform;

    TransformRig() { connect(source, transform); }

    // Parameters are addressed by position, so this order must follow the class. The rotation is
    // in radians.
    void set(Vector3 translation, Vector3 rotation, Vector3 scale, Vector3 pivot)
    {
        param<Vector3FloatOperator>(transform, 0).set(translation);
        param<Vector3FloatOperator>(transform, 1).set(rotation);
        param<Vector3FloatOperator>(transform, 2).set(scale);
        param<Vector3FloatOperator>(transform, 3).set(pivot);
    }
    // Returns the transform's own mesh, not a copy: a later build changes what an earlier
    // reference shows.
    const Mesh& build()
    {
        transform.execute();
        return transform.mesh();
    }
};

Mesh oneTriangle()
{
    Mesh m;
    m.triangleCount = 1;
    addPrimitive(m, {{2, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    // The default normal +z would not move under a rotation about z, so this one points along x.
    m.vertices[0].normal = {1, 0, 0};
    return m;
}

TEST(MeshTransform, ScalesAndRotatesAboutThePivotThenTranslates)
{
    TransformRig rig;
    rig.source.setMesh(oneTriangle());
    // Vertex 0 at (2, 0, 0) is (1, 0, 0) from the pivot, (2, 0, 0) after scaling, (0, 2, 0) after
    // the quarter turn, (1, 2, 0) with the pivot added back and (11, 2, 0) after the translation.
    rig.set({10, 0, 0}, {0, 0, halfPi}, {2, 2, 2}, {1, 0, 0});
    const Mesh& mesh = rig.build();
    EXPECT_EQ(rig.source.executes, 1) << "the dirty input is executed first";
    EXPECT_EQ(mesh.triangleCount, 1);
    // halfPi is 1.5708, a hair over a right angle: x is off by about 2 x 3.7e-6.
    EXPECT_TRUE(nearVector(mesh.vertices[0].position, {11, 2, 0}, 1e-5));
    EXPECT_TRUE(nearVector(mesh.vertices[0].normal, {0, 2, 0}, 1e-5)) << "normals are not renormalised";
    EXPECT_TRUE(nearVector(mesh.vertices[1].position, {11, 0, 0}, 1e-5)) << "the pivot stays in place";
}

TEST(MeshTransform, NormalsIgnoreTheTranslation)
{
    TransformRig rig;
    rig.source.setMesh(oneTriangle());
    rig.set({5, 6, 7}, {0, 0, 0}, {1, 1, 1}, {3, 3, 3});
    const Mesh& mesh = rig.build();
    // The pivot cancels out without rotation or scale: (2, 0, 0) + (5, 6, 7) = (7, 6, 7), exact in
    // floats.
    EXPECT_TRUE(sameVector(mesh.vertices[0].position, {7, 6, 7}));
    EXPECT_TRUE(sameVector(mesh.vertices[0].normal, {1, 0, 0}));
}

TEST(MeshTransform, MatrixIsMultipliedLeftToRightAsFloats)
{
    // The inner T(-pivot) T(pivot) cancels only in exact arithmetic: with a pivot that is not a
    // power of two the rounding of each product shows. The plain chain of products:
    const Vector3 t = {0.1f, 0.2f, 0.3f}, r = {0.3f, 0.5f, 0.7f}, s = {1.1f, 0.9f, 1.3f}, p = {0.7f, -1.3f, 2.9f};
    // Elements 12 to 14 hold the translation.
    auto translate = [](Vector3 v) {
        Matrix4 m = identity();
        m.m[12] = v.x;
        m.m[13] = v.y;
        m.m[14] = v.z;
        return m;
    };
    Matrix4 scale = identity();
    setScaleDiagonal(scale, s);
    const Vector3 minusP = {-p.x, -p.y, -p.z};
    Matrix4 expected = multiply(translate(t), translate(p));
    // Float products are not associative, so the factors are taken one by one from the left;
    // another grouping could change the last bits. On a point they act from the right: scale about
    // the pivot, rotation about the pivot, then t.
    for (const Matrix4& next : {rotationFromEuler(r), translate(minusP), translate(p), scale, translate(minusP)})
        expected = multiply(expected, next);

    const Matrix4 m = transformAboutPivot(t, r, s, p);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(test::bitwiseEqual(m.m[i], expected.m[i])) << "element " << i;
}

TEST(MeshTransform, KeepsItsOwnVerticesWhileTheInputsVertexCountStaysTheSame)
{
    TransformRig rig;
    rig.set({1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    Mesh m;
    m.quadCount = 2;
    addPrimitive(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    addPrimitive(m, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    for (MeshVertex& v : m.vertices)
        v.uv0 = {0.5f, 0.5f};
    rig.source.setMesh(m);
    rig.build();

    // Same eight vertices, now as points, with new uvs and moved positions.
    m.quadCount = 0;
    // Eight points need as many vertices as the two quads did, so the vertex count alone cannot
    // reveal the change.
    m.pointCount = 8;
    for (MeshVertex& v : m.vertices) {
        v.uv0 = {0.25f, 0.75f};
        v.position.z += 10;
    }
    rig.source.setMesh(m);
    const Mesh& kept = rig.build();
    EXPECT_EQ(kept.quadCount, 2) << "counts are refreshed only with the vertex count";
    EXPECT_EQ(kept.pointCount, 0);
    EXPECT_TRUE(sameVector(kept.vertices[5].uv0, {0.5f, 0.5f})) << "uv0 stays as first copied";
    // Input vertex 5 is (1, 0, 1), raised to z = 11, and the translation adds 1 to x.
    EXPECT_TRUE(sameVector(kept.vertices[5].position, {2, 0, 11})) << "positions follow the input";

    // Four more vertices make 12, which forces the full copy.
    addPrimitive(m, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    m.pointCount = 12;
    rig.source.setMesh(m);
    const Mesh& fresh = rig.build();
    EXPECT_EQ(fresh.pointCount, 12);
    EXPECT_EQ(fresh.quadCount, 0);
    EXPECT_EQ(fresh.vertices.size(), 12u);
    EXPECT_TRUE(sameVector(fresh.vertices[5].uv0, {0.25f, 0.75f})) << "a new vertex count copies everything";
}

TEST(MeshTransform, WithoutExactlyOneMeshInputTheMeshIsEmpty)
{
    TransformRig rig;
    rig.source.setMesh(oneTriangle());
    rig.set({0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    // A successful build comes first, so the empty mesh below must come from clearing and not from
    // never having built.
    ASSERT_EQ(rig.build().vertices.size(), 3u);

    SourceMesh second;
    connect(second, rig.transform);
    rig.transform.invalidate(); // connections are made at load time, before anything is dirty-checked
    EXPECT_TRUE(rig.build().vertices.empty());
    EXPECT_EQ(rig.transform.mesh().triangleCount, 0);

    // One input is connected here, but it is not a mesh, which counts as having none.
    MeshTransform fedByAFloat;
    FloatOperator notAMesh;
    connect(notAMesh, fedByAFloat);
    fedByAFloat.execute();
    EXPECT_TRUE(fedByAFloat.mesh().vertices.empty());
}

} // namespace
} // namespace zf
