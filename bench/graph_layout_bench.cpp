// The studio's graph view laid out: a forest shaped like the production's (570 nodes in 60
// trees, up to twelve rows deep, boxes of assorted sizes) with 100 links between random nodes,
// made by a fixed-seed generator so that every run lays out the same graph.

#include "project/text_format/source_editor.h"
#include "studio/graph_scene.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "studio/graph_layout.h"

namespace {

using namespace zf;

constexpr int nodeCount = 570, treeCount = 60, linkCount = 100;

// Each new node becomes an input of one of the three newest nodes of a random tree (of another
// node when that one is twelve rows down or has four inputs), which grows chains as deep as a
// project's beside bushier parts.
LayoutInput productionShapedGraph()
{
    std::mt19937 rng(570);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    LayoutInput input;
    std::vector<std::vector<int>> trees(treeCount);
    std::vector<int> depth;
    for (int index = 0; index < nodeCount; ++index) {
        LayoutNode node;
        node.width = static_cast<float>(60 + below(100));
        node.height = static_cast<float>(20 + below(30));
        input.nodes.push_back(node);
        if (index < treeCount) {
            input.roots.push_back(index);
            trees[static_cast<std::size_t>(index)].push_back(index);
            depth.push_back(0);
            continue;
        }
        std::vector<int>& tree = trees[below(trees.size())];
        int parent = tree[tree.size() - 1 - below(std::min<std::size_t>(3, tree.size()))];
        for (int attempt = 0; attempt < 20 && (depth[static_cast<std::size_t>(parent)] >= 11 ||
                                                input.nodes[static_cast<std::size_t>(parent)].inputs.size() >= 4);
             ++attempt)
            parent = tree[below(tree.size())];
        input.nodes[static_cast<std::size_t>(parent)].inputs.push_back(index);
        depth.push_back(depth[static_cast<std::size_t>(parent)] + 1);
        tree.push_back(index);
    }
    while (input.links.size() < linkCount) {
        const int from = static_cast<int>(below(nodeCount)), to = static_cast<int>(below(nodeCount));
        if (from != to)
            input.links.push_back({from, to});
    }
    return input;
}

void BM_LayoutProductionGraph(benchmark::State& state)
{
    const LayoutInput input = productionShapedGraph();
    for (auto _ : state) {
        LayoutResult result = layoutGraph(input);
        benchmark::DoNotOptimize(result.positions.data());
    }
    const LayoutResult result = layoutGraph(input);
    LayoutInput unlinked = input;
    unlinked.links.clear();
    state.counters["crossings"] = countCrossings(input, result);
    state.counters["in_source_order"] = countCrossings(input, layoutGraph(unlinked));
}
BENCHMARK(BM_LayoutProductionGraph)->Unit(benchmark::kMicrosecond);

// The same graph after the author moved one node in five: every other group of nodes is moved
// clear of the pinned boxes.
void BM_LayoutWithPins(benchmark::State& state)
{
    LayoutInput input = productionShapedGraph();
    const LayoutResult free = layoutGraph(input);
    for (std::size_t node = 0; node < input.nodes.size(); node += 5)
        input.nodes[node].pinned = GraphPoint{free.positions[node].x + 40, free.positions[node].y + 10};
    for (auto _ : state) {
        LayoutResult result = layoutGraph(input);
        benchmark::DoNotOptimize(result.positions.data());
    }
}
BENCHMARK(BM_LayoutWithPins)->Unit(benchmark::kMicrosecond);

void BM_CountCrossings(benchmark::State& state)
{
    const LayoutInput input = productionShapedGraph();
    const LayoutResult result = layoutGraph(input);
    for (auto _ : state)
        benchmark::DoNotOptimize(countCrossings(input, result));
}
BENCHMARK(BM_CountCrossings)->Unit(benchmark::kMicrosecond);

// The production itself, as the studio's graph view takes it: boxes, wires and keys made from
// the compiled document, then laid out.
void BM_LayoutOfTheProduction(benchmark::State& state)
{
    const SourceEditor editor(std::string(ZF_SOURCE_DIR) + "/projects/zentrofalk.zfp");
    for (auto _ : state) {
        GraphScene scene;
        scene.update(editor.compiled().document);
        benchmark::DoNotOptimize(scene.bounds());
        state.counters["nodes"] = static_cast<double>(scene.nodes().size());
    }
}
BENCHMARK(BM_LayoutOfTheProduction)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
