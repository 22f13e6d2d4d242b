// Mesh modifiers on a closed torus of N x N quads (10,000 and 40,000): normal smoothing with
// its point tree, the tangent frames, and the per-frame rebuild of an animated transform.
// Each iteration re-runs only the modifier; the torus stays built.

#include <benchmark/benchmark.h>

#include "mesh/mesh_calc_tbn_space.h"
#include "mesh/mesh_smooth_normals.h"
#include "mesh/mesh_transform.h"
#include "mesh/torus.h"

namespace {

using namespace zf;

// The cast is unchecked, so index and P must match the order and type of the operator's own
// parameters; a wrong pair still compiles and is undefined behaviour.
template <class P>
P& param(Operator& op, std::size_t i)
{
    return *static_cast<P*>(op.parameter(i));
}

// The constructor executes the torus, so its mesh exists before a modifier is connected and its
// cost stays outside the timed loops.
struct TorusSource {
    Torus torus;

    explicit TorusSource(int steps)
    {
        // The steps count both ways round: 100 gives 100 x 100 = 10,000 quads, 200 gives 40,000.
        param<Vector2IntOperator>(torus, 0).set({steps, steps});
        param<Vector2FloatOperator>(torus, 1).set({2, 0.5f});
        param<Vector2FloatOperator>(torus, 2).set({360, 360});
        param<Vector2FloatOperator>(torus, 3).set({0, 0});
        torus.execute();
    }
};

// Invalidating before each execute gives the modifier work to do again; DoNotOptimize keeps the
// compiler from treating the result as unused.
void rerun(benchmark::State& state, MeshOperator& modifier)
{
    for (auto _ : state) {
        modifier.invalidate();
        modifier.execute();
        benchmark::DoNotOptimize(modifier.mesh().vertices.data());
    }
    // Read after the loop, so the counter reports the quads the modifier really put out.
    state.counters["quads"] = double(modifier.mesh().quadCount);
}

void SmoothNormals(benchmark::State& state)
{
    TorusSource source(int(state.range(0)));
    MeshSmoothNormals smooth;
    param<IntOperator>(smooth, 0).setValue(60);
    connect(source.torus, smooth);
    rerun(state, smooth);
}
BENCHMARK(SmoothNormals)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void CalcTBNSpace(benchmark::State& state)
{
    TorusSource source(int(state.range(0)));
    MeshCalcTBNSpace tbn;
    connect(source.torus, tbn);
    rerun(state, tbn);
}
BENCHMARK(CalcTBNSpace)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Doesn't go through rerun: here the changed angle, not a call to invalidate, is what makes the
// transform rebuild.
void AnimatedTransform(benchmark::State& state)
{
    TorusSource source(int(state.range(0)));
    MeshTransform transform;
    param<Vector3FloatOperator>(transform, 2).set({1, 1, 1});
    connect(source.torus, transform);
    // The first build happens before the loop, so one-time costs aren't timed.
    transform.execute();
    float angle = 0;
    for (auto _ : state) {
        angle += 0.01f;
        param<Vector3FloatOperator>(transform, 1).set({0, 0, angle});
        transform.execute();
        benchmark::DoNotOptimize(transform.mesh().vertices.data());
    }
}
BENCHMARK(AnimatedTransform)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
