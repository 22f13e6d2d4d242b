// One frame of the operator graph: DemoContext::setTime, then every root pulled. The graph is
// shaped like a project: a forest of 500 nodes (25 chains of clamps, products, noise,
// thresholds, differences and switches whose second inputs are leaves of their own), with
// about one node in ten also fed by a link from another chain, and 300 animated parameters
// whose curves are driven by the global time.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "graph/animation_operator.h"
#include "graph/basic_operator.h"
#include "graph/clamp.h"
#include "graph/multiply.h"
#include "graph/noise_operator.h"
#include "graph/sub.h"
#include "graph/switch_float.h"
#include "graph/threshold.h"
#include "graph/time_driver.h"
#include "graph/demo_context.h"

namespace {

using namespace zf;

class ProjectShapedGraph {
public:
    static constexpr int chains = 25;
    static constexpr int chainLength = 16; // each step adds a node and, for two-input nodes, a leaf
    static constexpr int animatedTarget = 300;

    ProjectShapedGraph() : rng_(500)
    {
        std::vector<std::vector<Operator*>> chain(chains);
        for (int c = 0; c < chains; ++c)
            chain[c].push_back(head(c));
        for (int k = 1; k < chainLength; ++k)
            for (int c = 0; c < chains; ++c)
                chain[c].push_back(link(k, c, chain[c].back(), chain[(c + 1) % chains][k - 1]));
        for (int c = 0; c < chains; ++c)
            roots.push_back(chain[c].back()->asFloat());
    }

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    int animatedCount() const { return animated_; }

    std::vector<FloatOperator*> roots;

private:
    template <class T>
    T* make()
    {
        auto op = std::make_unique<T>();
        T* raw = op.get();
        nodes_.push_back(std::move(op));
        return raw;
    }

    Operator* leaf()
    {
        auto* f = make<FloatOperator>();
        f->setValue(1.5f);
        return f;
    }

    Operator* head(int c)
    {
        if (c % 5 == 0)
            return make<LocalTime>();
        auto* f = make<FloatOperator>();
        animate(*f);
        return f;
    }

    // Node k of chain c, fed by the previous node. Two-input classes take a leaf of their own
    // as the second input, or, on every third chain, the node of the next chain (a link).
    Operator* link(int k, int c, Operator* previous, Operator* nextChain)
    {
        auto second = [&]() { return c % 3 == 0 ? nextChain : leaf(); };
        Operator* op = nullptr;
        switch (k % 6) {
        case 0: {
            auto* clamp = make<Clamp>();
            animate(*clamp->parameter(0)->asFloat());
            animate(*clamp->parameter(1)->asFloat());
            op = clamp;
            break;
        }
        case 1: {
            op = make<Multiply>();
            connect(*previous, *op);
            connect(*second(), *op);
            return op;
        }
        case 2: {
            auto* noise = make<Noise>();
            auto* range = static_cast<Vector2FloatOperator*>(noise->parameter(0));
            animate(*range->parameter(0)->asFloat());
            animate(*range->parameter(1)->asFloat());
            op = noise;
            break;
        }
        case 3: {
            auto* threshold = make<Threshold>();
            animate(*threshold->parameter(0)->asFloat());
            op = threshold;
            break;
        }
        case 4: {
            op = make<Sub>();
            connect(*previous, *op);
            connect(*second(), *op);
            return op;
        }
        default: {
            auto* choice = make<SwitchFloat>();
            static_cast<IntOperator*>(choice->parameter(0))->setValue(k % 2);
            connect(*previous, *choice);
            connect(*second(), *choice);
            return choice;
        }
        }
        connect(*previous, *op);
        return op;
    }

    // Gives a float parameter its own driver and a six-key curve over the demo's length, as
    // the loader does for an animated parameter. Stops once the target count is reached.
    void animate(FloatOperator& parameter)
    {
        if (animated_ >= animatedTarget)
            return;
        ++animated_;
        auto driver = std::make_unique<TimeDriver>();
        auto curve = std::make_unique<AnimationOperator>();
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::vector<AnimationKey> keys;
        for (int i = 0; i < 6; ++i) {
            AnimationKey key;
            key.time = 32.0f * static_cast<float>(i);
            key.value = value(rng_);
            key.inKind = key.outKind = static_cast<std::uint8_t>(i % 3 == 2 ? InterpolateHold : InterpolateSmooth);
            keys.push_back(key);
        }
        curve->setCurve(std::move(keys), 0, 1);
        connect(*driver, *curve);
        connect(*curve, parameter);
        nodes_.push_back(std::move(driver));
        nodes_.push_back(std::move(curve));
    }

    std::mt19937 rng_;
    int animated_ = 0;
    std::vector<std::unique_ptr<Operator>> nodes_;
};

void pullRoots(const ProjectShapedGraph& graph)
{
    float sum = 0.0f;
    for (FloatOperator* root : graph.roots)
        sum += root->getValue();
    benchmark::DoNotOptimize(sum);
}

// A playing frame: the time advances by one 60 Hz frame each iteration.
void BM_FrameSetTimeAndPull(benchmark::State& state)
{
    ProjectShapedGraph graph;
    DemoContext& context = DemoContext::current();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        if (t > 160.0f)
            t = 0.0f;
        context.setTime(t);
        pullRoots(graph);
    }
    state.counters["graph_nodes"] = graph.nodeCount() - 2 * graph.animatedCount();
    state.counters["animated"] = graph.animatedCount();
}
BENCHMARK(BM_FrameSetTimeAndPull)->Unit(benchmark::kMicrosecond);

// The same frame when the time does not move: curves find their values unchanged and stop
// the invalidation, so only the receivers' own walk remains.
void BM_FrameSameTime(benchmark::State& state)
{
    ProjectShapedGraph graph;
    DemoContext& context = DemoContext::current();
    context.setTime(10.0f);
    pullRoots(graph);
    for (auto _ : state) {
        context.setTime(10.0f);
        pullRoots(graph);
    }
}
BENCHMARK(BM_FrameSameTime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
