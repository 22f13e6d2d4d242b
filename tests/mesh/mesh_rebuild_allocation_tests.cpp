// Animated meshes are rebuilt every frame; after the first build that must cost no memory
// allocation. The whole test program counts its allocations to show it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "mesh/mesh_explode.h"
#include "mesh/mesh_transform.h"
#include "mesh/torus.h"
#include "mesh_test_support.h"

namespace {

// Counts calls of the global operator new and checks that rebuilding a mesh of unchanged size adds
// none. Each test first executes once so that the buffers reach their full size, then notes the
// counter, changes parameters over five frames and compares. The counter covers the whole program,
// so only differences between two readings mean anything.
std::atomic<long> allocations{0};

} // namespace

// The standard array form forwards to this one, so new[] is counted too.
void* operator new(std::size_t size)
{
    // Relaxed order is enough, since no other data is published through the counter.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Replaced together with operator new: what malloc gave must go back to free.
void operator delete(void* p) noexcept { std::free(p); }
// Compilers may call this sized form instead of the plain one.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zf {
namespace {

using test::param;

struct AnimatedTorusRig {
    Torus torus;

    AnimatedTorusRig()
    {
        param<Vector2IntOperator>(torus, 0).set({100, 100}); // 10,000 quads
        param<Vector2FloatOperator>(torus, 1).set({2, 0.5f});
        param<Vector2FloatOperator>(torus, 2).set({360, 360});
        param<Vector2FloatOperator>(torus, 3).set({0, 0});
    }
};

TEST(MeshRebuild, AnimatedTransformAllocatesNothingAfterItsFirstBuild)
{
    AnimatedTorusRig rig;
    MeshTransform transform;
    param<Vector3FloatOperator>(transform, 0).set({0, 0, 0});
    param<Vector3FloatOperator>(transform, 2).set({1, 1, 1});
    param<Vector3FloatOperator>(transform, 3).set({0, 0, 0});
    connect(rig.torus, transform);
    transform.execute();
    ASSERT_EQ(transform.mesh().quadCount, 10000);
    const MeshVertex* data = transform.mesh().vertices.data();
    const std::size_t capacity = transform.mesh().vertices.capacity();
    const Vector3 before = transform.mesh().vertices[0].position;

    const long start = allocations.load();
    for (int frame = 1; frame <= 5; ++frame) {
        // Only the rotation changes, so the vertex count stays the same. No check stands inside
        // the loop, as it might allocate by itself.
        param<Vector3FloatOperator>(transform, 1).set({0, 0, 0.1f * float(frame)});
        transform.execute();
    }
    EXPECT_EQ(allocations.load() - start, 0);
    EXPECT_EQ(transform.mesh().vertices.data(), data);
    EXPECT_EQ(transform.mesh().vertices.capacity(), capacity);
    EXPECT_FALSE(test::sameVector(transform.mesh().vertices[0].position, before)) << "the rebuilds did happen";
}

TEST(MeshRebuild, AnimatedGeneratorAndExplodeAllocateNothingAfterTheirFirstBuild)
{
    AnimatedTorusRig rig;
    MeshExplode explode;
    param<IntOperator>(explode, 0).setValue(1);
    param<FloatOperator>(explode, 1).setValue(0.5f);
    param<Vector3FloatOperator>(explode, 3).set({0.1f, 0.2f, 0.3f});
    connect(rig.torus, explode);
    explode.execute();
    ASSERT_EQ(explode.mesh().quadCount, 10000);
    const MeshVertex* torusData = rig.torus.mesh().vertices.data();

    const long start = allocations.load();
    for (int frame = 1; frame <= 5; ++frame) {
        // A new tube radius makes the torus dirty, so each frame rebuilds both the generator and
        // the explode behind it.
        param<Vector2FloatOperator>(rig.torus, 1).set({2, 0.5f + 0.01f * float(frame)});
        param<FloatOperator>(explode, 4).setValue(0.1f * float(frame));
        explode.execute();
    }
    EXPECT_EQ(allocations.load() - start, 0);
    EXPECT_EQ(rig.torus.mesh().vertices.data(), torusData);
    EXPECT_FALSE(rig.torus.isDirty()) << "the explode pulled the rebuilt torus";
}

} // namespace
} // namespace zf
