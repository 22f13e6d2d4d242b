// Every mesh class reads exactly its parameters from the blob, in order, and builds from them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mesh/cube.h"
#include "mesh/mesh_calc_tbn_space.h"
#include "mesh/mesh_explode.h"
#include "mesh/mesh_smooth_normals.h"
#include "mesh/mesh_transform.h"
#include "mesh/plane.h"
#include "mesh/torus.h"
#include "mesh_test_support.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"

namespace zf {
namespace {

using test::sameVector;

// Checks that mesh operators take their parameters from a blob of bytes in a fixed order and build
// from what they read. One test compares ids, parameter names and kinds with a table. The others
// write constants in the same order, pass them through load, and then look at the built mesh or at
// the parameter values. What the tests write holds no parameter names, so a changed order in a
// class must be matched in both the table and the blobs.
struct ClassLayout {
    std::unique_ptr<MeshOperator> op;
    TypeId id;
    std::vector<std::string> parameters; // "name:kind"
};

std::string kindName(int typeId)
{
    switch (TypeId(typeId)) {
    case TypeId::IntOperator: return "I";
    case TypeId::FloatOperator: return "F";
    case TypeId::Vector2IntOperator: return "V2I";
    case TypeId::Vector2FloatOperator: return "V2F";
    case TypeId::Vector3IntOperator: return "V3I";
    case TypeId::Vector3FloatOperator: return "V3F";
    // Equal to no kind in the table, so a parameter of a new class shows up as a mismatch.
    default: return "?";
    }
}

TEST(MeshLoading, EachClassHasItsIdAndParametersInBlobOrder)
{
    ClassLayout classes[] = {
        {std::make_unique<Cube>(), TypeId::Cube, {"segments:V3I", "size:V3F"}},
        {std::make_unique<Plane>(), TypeId::Plane, {"segments:V2I", "size:V2F"}},
        {std::make_unique<Torus>(), TypeId::Torus, {"segments:V2I", "radii:V2F", "sweep:V2F", "startAngle:V2F"}},
        {std::make_unique<MeshTransform>(),
         TypeId::MeshTransform,
         {"translation:V3F", "rotation:V3F", "scale:V3F", "pivot:V3F"}},
        {std::make_unique<MeshExplode>(),
         TypeId::MeshExplode,
         {"seed:I", "noiseAmount:F", "extraFloat:F", "explodeCenter:V3F", "baseDistance:F"}},
        {std::make_unique<MeshSmoothNormals>(), TypeId::MeshSmoothNormals, {"smoothAngle:I"}},
        {std::make_unique<MeshCalcTBNSpace>(), TypeId::MeshCalcTBNSpace, {}},
    };
    for (const ClassLayout& c : classes) {
        SCOPED_TRACE(findType(int(c.id))->name);
        EXPECT_EQ(c.op->getTypeId(), int(c.id));
        std::vector<std::string> actual;
        // Whole lists are compared, so a missing, extra or swapped parameter fails as well as a
        // renamed one.
        for (std::size_t i = 0; i < c.op->parameterCount(); ++i)
            actual.push_back(std::string(c.op->parameterName(i)) + ":" + kindName(c.op->parameter(i)->getTypeId()));
        EXPECT_EQ(actual, c.parameters);
    }
}

// The literals choose the overload: {2, 2} is written as int32 values, {2.0, 0.5} as fixed24. A
// whole number meant for a float parameter needs its ".0".
void constant(BlobWriter& w, std::initializer_list<int> ints)
{
    w.byte(0);
    for (int v : ints)
        w.int32(v);
}

void constant(BlobWriter& w, std::initializer_list<double> reals)
{
    w.byte(0);
    for (double v : reals)
        w.fixed24(v);
}

// Reading correct values is not enough: bytes left over mean that the class has fewer or smaller
// parameters than the blob.
void load(Operator& op, const BlobWriter& w)
{
    BlobReader in(w.bytes());
    op.load(in);
    EXPECT_TRUE(in.atEnd()) << "read " << in.position() << " of " << in.size() << " bytes";
}

TEST(MeshLoading, CubeBuildsFromLoadedConstants)
{
    BlobWriter w;
    constant(w, {2, 2, 2});
    constant(w, {2.0, 4.0, 6.0});
    Cube cube;
    load(cube, w);
    cube.execute();
    ASSERT_EQ(cube.mesh().quadCount, 6);
    // Size (2, 4, 6) is centred on the origin, so the corners lie at plus or minus (1, 2, 3).
    EXPECT_TRUE(sameVector(cube.mesh().vertices[0].position, {-1, -2, 3}));
}

TEST(MeshLoading, TorusBuildsFromLoadedConstants)
{
    BlobWriter w;
    constant(w, {4, 4});
    constant(w, {2.0, 0.5});
    constant(w, {360.0, 360.0});
    constant(w, {30.0, 90.0});
    Torus torus;
    load(torus, w);
    torus.execute();
    ASSERT_EQ(torus.mesh().quadCount, 16);
    // The ring starts at 30 degrees on radius 2: x = 2 sin 30 = 1, y = 2 cos 30 = 1.732. The tube
    // starts at 90 degrees, which puts the vertex its full radius 0.5 above the ring.
    EXPECT_TRUE(test::nearVector(torus.mesh().vertices[0].position, {1, 1.7320508f, 0.5f}, 2e-5));
}

TEST(MeshLoading, ModifierParametersLoadInOrder)
{
    BlobWriter w;
    constant(w, {7});
    constant(w, {2.0});
    constant(w, {-1.5});
    constant(w, {0.5, 0.5, 0.0});
    constant(w, {0.25});
    MeshExplode explode;
    load(explode, w);
    EXPECT_EQ(test::param<IntOperator>(explode, 0).getValue(), 7);
    EXPECT_EQ(test::param<FloatOperator>(explode, 1).getValue(), 2.0f);
    EXPECT_EQ(test::param<FloatOperator>(explode, 2).getValue(), -1.5f);
    EXPECT_TRUE(sameVector(test::param<Vector3FloatOperator>(explode, 3).get(), {0.5f, 0.5f, 0}));
    EXPECT_EQ(test::param<FloatOperator>(explode, 4).getValue(), 0.25f);

    // A class without parameters must load from zero bytes and read nothing.
    BlobWriter none;
    MeshCalcTBNSpace tbn;
    load(tbn, none);
}

} // namespace
} // namespace zf
