// The graph view's automatic layout: tidy trees in rows, trees ordered against link crossings,
// pins kept, and whatever the input holds (repeats, cycles, stray indices) laid out safely.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "studio/graph_layout.h"

namespace zf {
namespace {

// A forest shaped like a project's: boxes of assorted sizes, up to four inputs a node and up to
// twelve rows, the newest nodes of a tree taking inputs most often so that chains grow deep.
LayoutInput randomForest(unsigned seed, int nodes, int trees, int links)
{
    std::mt19937 rng(seed);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    LayoutInput input;
    input.gapX = 16;
    input.gapY = 24;
    std::vector<std::vector<int>> members(static_cast<std::size_t>(trees));
    std::vector<int> depth;
    for (int index = 0; index < nodes; ++index) {
        LayoutNode node;
        node.width = static_cast<float>(40 + below(120));
        node.height = static_cast<float>(16 + below(40));
        input.nodes.push_back(node);
        if (index < trees) {
            input.roots.push_back(index);
            members[static_cast<std::size_t>(index)].push_back(index);
            depth.push_back(0);
            continue;
        }
        std::vector<int>& tree = members[below(members.size())];
        int parent = tree[tree.size() - 1 - below(std::min<std::size_t>(3, tree.size()))];
        for (int attempt = 0; attempt < 20 && (depth[static_cast<std::size_t>(parent)] >= 11 ||
                                                input.nodes[static_cast<std::size_t>(parent)].inputs.size() >= 4);
             ++attempt)
            parent = tree[below(tree.size())];
        input.nodes[static_cast<std::size_t>(parent)].inputs.push_back(index);
        depth.push_back(depth[static_cast<std::size_t>(parent)] + 1);
        tree.push_back(index);
    }
    for (int link = 0; link < links; ++link) {
        const int from = static_cast<int>(below(static_cast<std::size_t>(nodes)));
        const int to = static_cast<int>(below(static_cast<std::size_t>(nodes)));
        if (from != to)
            input.links.push_back({from, to});
    }
    return input;
}

struct Forest {
    unsigned seed;
    int nodes, trees, links;
};

// From one box to the production's graph: wide and narrow, deep and shallow, with and without links.
const Forest forests[] = {
    {1, 570, 60, 100}, {2, 40, 3, 12}, {3, 200, 1, 0}, {4, 120, 40, 60},
    {5, 7, 7, 0},      {6, 300, 10, 0}, {7, 60, 2, 30}, {8, 1, 1, 0},
};

const GraphPoint& at(const LayoutResult& result, int node)
{
    return result.positions[static_cast<std::size_t>(node)];
}

const LayoutNode& nodeOf(const LayoutInput& input, int node)
{
    return input.nodes[static_cast<std::size_t>(node)];
}

GraphBox boxOf(const LayoutInput& input, const LayoutResult& result, int node)
{
    const GraphPoint p = at(result, node);
    return {p.x, p.y, p.x + nodeOf(input, node).width, p.y + nodeOf(input, node).height};
}

float centreOf(const LayoutInput& input, const LayoutResult& result, int node)
{
    return at(result, node).x + nodeOf(input, node).width / 2;
}

bool overlap(const GraphBox& a, const GraphBox& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

int count(const LayoutInput& input)
{
    return static_cast<int>(input.nodes.size());
}

// Each node's depth in a forest with no repeats, walked from its roots.
std::vector<int> depthsOf(const LayoutInput& input)
{
    std::vector<int> depth(input.nodes.size(), 0);
    std::vector<int> pending = input.roots;
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        for (const int child : nodeOf(input, node).inputs) {
            depth[static_cast<std::size_t>(child)] = depth[static_cast<std::size_t>(node)] + 1;
            pending.push_back(child);
        }
    }
    return depth;
}

// A node and everything below it.
std::vector<int> subtreeOf(const LayoutInput& input, int root)
{
    std::vector<int> nodes{root};
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        const std::vector<int>& inputs = nodeOf(input, nodes[next]).inputs;
        nodes.insert(nodes.end(), inputs.begin(), inputs.end());
    }
    return nodes;
}

LayoutInput withoutLinks(LayoutInput input)
{
    input.links.clear();
    return input;
}

TEST(GraphLayout, BoxesNeverOverlapAndRowNeighboursKeepTheGap)
{
    for (const Forest& f : forests) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        const LayoutResult result = layoutGraph(input);
        ASSERT_EQ(result.positions.size(), input.nodes.size());
        const std::vector<int> depth = depthsOf(input);
        for (int a = 0; a < count(input); ++a)
            for (int b = a + 1; b < count(input); ++b) {
                const GraphBox boxA = boxOf(input, result, a), boxB = boxOf(input, result, b);
                ASSERT_FALSE(overlap(boxA, boxB)) << "seed " << f.seed << ": nodes " << a << " and " << b;
                if (depth[static_cast<std::size_t>(a)] == depth[static_cast<std::size_t>(b)]) {
                    ASSERT_GE(std::max(boxB.x0 - boxA.x1, boxA.x0 - boxB.x1), input.gapX - 1e-3f)
                        << "seed " << f.seed << ": nodes " << a << " and " << b;
                }
            }
    }
}

TEST(GraphLayout, ParentCentredOverItsFirstAndLastInput)
{
    for (const Forest& f : forests) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        const LayoutResult result = layoutGraph(input);
        for (int node = 0; node < count(input); ++node) {
            const std::vector<int>& inputs = nodeOf(input, node).inputs;
            if (inputs.empty())
                continue;
            const float middle = (centreOf(input, result, inputs.front()) + centreOf(input, result, inputs.back())) / 2;
            EXPECT_NEAR(centreOf(input, result, node), middle, 1e-2f) << "seed " << f.seed << ": node " << node;
        }
    }
}

TEST(GraphLayout, InputsSideBySideInSlotOrder)
{
    for (const Forest& f : forests) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        const LayoutResult result = layoutGraph(input);
        for (int node = 0; node < count(input); ++node) {
            const std::vector<int>& inputs = nodeOf(input, node).inputs;
            for (std::size_t slot = 1; slot < inputs.size(); ++slot)
                EXPECT_GE(boxOf(input, result, inputs[slot]).x0, boxOf(input, result, inputs[slot - 1]).x1 + input.gapX - 1e-3f)
                    << "seed " << f.seed << ": node " << node << " slot " << slot;
        }
    }
}

// Each row as tall as its tallest box in the whole graph, the rows gapY apart.
TEST(GraphLayout, EachLayerIsOneRow)
{
    for (const Forest& f : forests) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        const LayoutResult result = layoutGraph(input);
        const std::vector<int> depth = depthsOf(input);
        std::vector<float> tallest(static_cast<std::size_t>(*std::max_element(depth.begin(), depth.end()) + 1), 0);
        for (int node = 0; node < count(input); ++node)
            tallest[static_cast<std::size_t>(depth[static_cast<std::size_t>(node)])] =
                std::max(tallest[static_cast<std::size_t>(depth[static_cast<std::size_t>(node)])], nodeOf(input, node).height);
        std::vector<float> top(tallest.size(), 0);
        for (std::size_t row = 1; row < top.size(); ++row)
            top[row] = top[row - 1] + tallest[row - 1] + input.gapY;
        for (int node = 0; node < count(input); ++node)
            EXPECT_FLOAT_EQ(at(result, node).y, top[static_cast<std::size_t>(depth[static_cast<std::size_t>(node)])])
                << "seed " << f.seed << ": node " << node;
    }
}

TEST(GraphLayout, TreeWiresNeverCross)
{
    for (const Forest& f : forests) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        EXPECT_EQ(countCrossings(withoutLinks(input), layoutGraph(input)), 0) << "seed " << f.seed;
    }
}

// Without links, source order: each tree starts two gaps after the one before ends.
TEST(GraphLayout, TreesLeftToRightTwoGapsApart)
{
    const LayoutInput input = randomForest(11, 150, 12, 0);
    const LayoutResult result = layoutGraph(input);
    std::vector<GraphBox> trees;
    for (const int root : input.roots) {
        GraphBox extent = boxOf(input, result, root);
        for (const int node : subtreeOf(input, root)) {
            const GraphBox box = boxOf(input, result, node);
            extent = {std::min(extent.x0, box.x0), 0, std::max(extent.x1, box.x1), 0};
        }
        trees.push_back(extent);
    }
    EXPECT_FLOAT_EQ(trees.front().x0, 0);
    for (std::size_t tree = 1; tree < trees.size(); ++tree)
        EXPECT_NEAR(trees[tree].x0, trees[tree - 1].x1 + 2 * input.gapX, 1e-2f) << "tree " << tree;
}

// Three trees, each a root over two inputs, with two links between the outer trees running
// over the middle one's wires in source order.
LayoutInput outerTreesLinked()
{
    LayoutInput input;
    for (int tree = 0; tree < 3; ++tree) {
        const int root = count(input);
        input.nodes.push_back({60, 20, {root + 1, root + 2}, {}});
        input.nodes.push_back({60, 20, {}, {}});
        input.nodes.push_back({60, 20, {}, {}});
        input.roots.push_back(root);
    }
    input.links = {{2, 6}, {8, 0}};
    return input;
}

TEST(GraphLayout, BarycentreOrderCrossesFewerLinksThanSourceOrder)
{
    const LayoutInput input = outerTreesLinked();
    const int inSourceOrder = countCrossings(input, layoutGraph(withoutLinks(input)));
    const LayoutResult result = layoutGraph(input);
    const int chosen = countCrossings(input, result);
    EXPECT_GT(inSourceOrder, 1);
    EXPECT_LT(chosen, inSourceOrder);
    EXPECT_EQ(countCrossings(withoutLinks(input), result), 0);
    // The middle tree left the gap between the linked ones: it is now at one end.
    const float middle = at(result, 3).x;
    EXPECT_TRUE(middle < std::min(at(result, 0).x, at(result, 6).x) || middle > std::max(at(result, 0).x, at(result, 6).x));
}

// A lone box between two linked trees has no wires to cross: only the link's length tells the
// orders apart.
TEST(GraphLayout, ShorterLinksWinWhenCrossingsTie)
{
    LayoutInput input = outerTreesLinked();
    input.nodes[3] = {300, 20, {}, {}}; // the middle tree's root alone, its inputs now roots of their own
    input.roots = {0, 3, 6};
    input.links = {{2, 6}};
    const LayoutResult source = layoutGraph(withoutLinks(input)), chosen = layoutGraph(input);
    EXPECT_EQ(countCrossings(input, source), 0);
    EXPECT_EQ(countCrossings(input, chosen), 0);
    EXPECT_LT(std::abs(centreOf(input, chosen, 2) - centreOf(input, chosen, 6)),
              std::abs(centreOf(input, source, 2) - centreOf(input, source, 6)));
    const float lone = at(chosen, 3).x;
    EXPECT_TRUE(lone < std::min(at(chosen, 0).x, at(chosen, 6).x) || lone > std::max(at(chosen, 0).x, at(chosen, 6).x));
}

// Small forests with few links are where a sweep most often ends worse than it started.
TEST(GraphLayout, TreeOrderNeverCrossesMoreThanSourceOrder)
{
    std::vector<Forest> many(std::begin(forests), std::end(forests));
    for (unsigned seed = 100; seed < 400; ++seed)
        many.push_back({seed, 5 + static_cast<int>(seed % 20), 2 + static_cast<int>(seed % 4), 1 + static_cast<int>(seed % 5)});
    for (const Forest& f : many) {
        const LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        EXPECT_LE(countCrossings(input, layoutGraph(input)), countCrossings(input, layoutGraph(withoutLinks(input))))
            << "seed " << f.seed;
    }
}

// Links that cross nothing and are as short as they can be leave the trees in source order.
TEST(GraphLayout, SourceOrderStaysWhenReorderingGainsNothing)
{
    LayoutInput input = outerTreesLinked();
    input.links = {{5, 6}, {2, 3}, {1, 2}}; // neighbours' facing ends, and one within a tree
    const LayoutResult result = layoutGraph(input);
    EXPECT_EQ(result.positions, layoutGraph(withoutLinks(input)).positions);
}

TEST(GraphLayout, SameInputSameResult)
{
    LayoutInput input = randomForest(1, 570, 60, 100);
    for (std::size_t node = 0; node < input.nodes.size(); node += 7)
        input.nodes[node].pinned = GraphPoint{static_cast<float>(node * 13 % 900), static_cast<float>(node * 7 % 300)};
    const LayoutResult first = layoutGraph(input);
    const LayoutResult second = layoutGraph(input);
    ASSERT_EQ(first.positions.size(), second.positions.size());
    EXPECT_EQ(0, std::memcmp(first.positions.data(), second.positions.data(), first.positions.size() * sizeof(GraphPoint)));
}

bool sameBits(GraphPoint a, GraphPoint b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every third node (of each seed's choosing) pinned somewhere over the automatic layout's area,
// where most will sit on top of unpinned boxes' automatic places.
TEST(GraphLayout, PinsKeptExactlyAndNoUnpinnedBoxOverlapsAnyBox)
{
    for (const Forest& f : forests) {
        LayoutInput input = randomForest(f.seed, f.nodes, f.trees, f.links);
        const GraphBox area = bounds(input, layoutGraph(input));
        std::mt19937 rng(f.seed + 100);
        for (LayoutNode& node : input.nodes)
            if (rng() % 3 == 0)
                node.pinned = GraphPoint{area.x0 + static_cast<float>(rng() % 1000) / 1000 * (area.x1 - area.x0),
                                         area.y0 + static_cast<float>(rng() % 1000) / 1000 * (area.y1 - area.y0)};
        const LayoutResult result = layoutGraph(input);
        for (int node = 0; node < count(input); ++node) {
            if (nodeOf(input, node).pinned) {
                EXPECT_TRUE(sameBits(at(result, node), *nodeOf(input, node).pinned)) << "seed " << f.seed << ": node " << node;
                continue;
            }
            for (int other = 0; other < count(input); ++other) {
                if (other != node) {
                    ASSERT_FALSE(overlap(boxOf(input, result, node), boxOf(input, result, other)))
                        << "seed " << f.seed << ": unpinned " << node << " on " << other;
                }
            }
        }
    }
}

// A tree laid out, every node pinned where it was, then a new first input given to a node
// that has inputs: the new node's place in the tree's shape is where the old first input is.
TEST(GraphLayout, NewInputAmongPinnedNodesLandsClearUnderItsParent)
{
    LayoutInput input;
    input.nodes = {{80, 20, {1, 2}, {}}, {80, 20, {3, 4}, {}}, {80, 20, {}, {}}, {80, 20, {}, {}}, {80, 20, {}, {}}};
    input.roots = {0};
    const LayoutResult before = layoutGraph(input);
    for (int node = 0; node < count(input); ++node)
        input.nodes[static_cast<std::size_t>(node)].pinned = at(before, node);
    input.nodes.push_back({80, 20, {}, {}});
    input.nodes[1].inputs.insert(input.nodes[1].inputs.begin(), 5);

    const LayoutResult after = layoutGraph(input);
    for (int node = 0; node < 5; ++node)
        EXPECT_TRUE(sameBits(at(after, node), at(before, node))) << "node " << node;
    for (int node = 0; node < 5; ++node)
        EXPECT_FALSE(overlap(boxOf(input, after, 5), boxOf(input, after, node))) << "on node " << node;
    EXPECT_FLOAT_EQ(at(after, 5).y, at(before, 3).y); // in its parent's inputs' row
}

TEST(GraphLayout, UnpinnedInputsFollowTheirNearestMovedAncestor)
{
    LayoutInput input = randomForest(21, 40, 2, 0);
    const LayoutResult free = layoutGraph(input);
    input.nodes[0].pinned = GraphPoint{5000, 3000}; // a whole tree moved by its root
    const LayoutResult moved = layoutGraph(input);
    ASSERT_GT(subtreeOf(input, 0).size(), 3u);
    for (const int node : subtreeOf(input, 0)) {
        EXPECT_FLOAT_EQ(at(moved, node).x - 5000, at(free, node).x - at(free, 0).x) << "node " << node;
        EXPECT_FLOAT_EQ(at(moved, node).y - 3000, at(free, node).y - at(free, 0).y) << "node " << node;
    }
    // The other tree keeps its shape, moved left into the room the first one left.
    const float shift = at(moved, 1).x - at(free, 1).x;
    EXPECT_LT(shift, 0);
    float left = at(moved, 1).x;
    for (const int node : subtreeOf(input, 1)) {
        EXPECT_FLOAT_EQ(at(moved, node).x - at(free, node).x, shift) << "node " << node;
        EXPECT_EQ(at(moved, node).y, at(free, node).y) << "node " << node;
        left = std::min(left, at(moved, node).x);
    }
    EXPECT_FLOAT_EQ(left, 0);
}

TEST(GraphLayout, UnpinnedTreeMovesRightOffAPinnedBox)
{
    LayoutInput input;
    input.nodes = {{100, 20, {1}, {}}, {50, 20, {}, {}}, {300, 100, {}, GraphPoint{-10, -10}}};
    input.roots = {0, 2};
    input.gapX = 10;
    input.gapY = 10;
    const LayoutResult result = layoutGraph(input);
    EXPECT_FLOAT_EQ(at(result, 0).x, 300); // clear of the pinned box's right edge by gapX
    EXPECT_FLOAT_EQ(at(result, 1).x, 325);
    EXPECT_FLOAT_EQ(at(result, 0).y, 0);
    EXPECT_TRUE(sameBits(at(result, 2), {-10, -10}));
}

TEST(GraphLayout, NothingToLayOut)
{
    const LayoutInput input;
    const LayoutResult result = layoutGraph(input);
    EXPECT_TRUE(result.positions.empty());
    EXPECT_EQ(countCrossings(input, result), 0);
    const GraphBox box = bounds(input, result);
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.x1, 0);
}

TEST(GraphLayout, OneNodeAtTheOrigin)
{
    LayoutInput input;
    input.nodes = {{70, 30, {}, {}}};
    const LayoutResult result = layoutGraph(input); // no roots given: an extra root
    ASSERT_EQ(result.positions.size(), 1u);
    EXPECT_TRUE(sameBits(at(result, 0), {0, 0}));
    const GraphBox box = bounds(input, result);
    EXPECT_EQ(box.x1, 70);
    EXPECT_EQ(box.y1, 30);
}

TEST(GraphLayout, LinksNeverChangeRows)
{
    LayoutInput input = randomForest(31, 60, 5, 0);
    const LayoutResult plain = layoutGraph(input);
    input.links = {{0, 1}, {1, 0}, {10, 40}, {40, 10}, {3, 3}, {20, 0}, {0, 20}}; // cycles, and a node to itself
    const LayoutResult linked = layoutGraph(input);
    for (int node = 0; node < count(input); ++node)
        EXPECT_EQ(at(linked, node).y, at(plain, node).y) << "node " << node;
}

TEST(GraphLayout, StrayIndicesAreIgnored)
{
    const LayoutInput clean = randomForest(41, 30, 3, 8);
    LayoutInput stray = clean;
    stray.roots.insert(stray.roots.begin(), {-1, 30, 1000});
    stray.roots.push_back(0); // a root named twice
    stray.links.insert(stray.links.begin(), {{-5, 2}, {2, 30}, {99, -99}});
    stray.nodes[0].inputs.push_back(77);
    stray.nodes[3].inputs.insert(stray.nodes[3].inputs.begin(), -2);
    EXPECT_EQ(layoutGraph(stray).positions, layoutGraph(clean).positions);
    EXPECT_EQ(countCrossings(stray, layoutGraph(stray)), countCrossings(clean, layoutGraph(clean)));
}

// Node 0 is the one root given; 1 stands alone, 3 heads a detached tree over 2 (named by 3,
// so not a root of its own though its index comes first), 4 and 5 hold only each other.
TEST(GraphLayout, UnreachedNodesBecomeRootsInIndexOrder)
{
    LayoutInput input;
    input.nodes = {{40, 20, {}, {}}, {40, 20, {}, {}}, {40, 20, {}, {}}, {40, 20, {2}, {}}, {40, 20, {5}, {}}, {40, 20, {4}, {}}};
    input.roots = {0};
    const LayoutResult result = layoutGraph(input);
    for (const int root : {0, 1, 3, 4})
        EXPECT_EQ(at(result, root).y, 0) << "node " << root;
    EXPECT_GT(at(result, 2).y, 0);
    EXPECT_GT(at(result, 5).y, 0);
    EXPECT_LT(at(result, 0).x, at(result, 1).x);
    EXPECT_LT(at(result, 1).x, at(result, 3).x);
    EXPECT_LT(at(result, 3).x, at(result, 4).x);
    EXPECT_EQ(at(result, 2).x, at(result, 3).x);
    EXPECT_EQ(at(result, 5).x, at(result, 4).x);
}

// Inputs that do not form a forest: the first mention of a node in a depth-first walk wins.
TEST(GraphLayout, RepeatedAndCyclicInputsKeepTheFirstMention)
{
    LayoutInput input;
    input.nodes = {{40, 20, {2}, {}}, {40, 20, {2, 1, 0}, {}}, {40, 20, {0, 2}, {}}, {40, 20, {4, 4}, {}}, {40, 20, {}, {}}};
    input.roots = {0, 1, 3};
    const LayoutResult result = layoutGraph(input);
    const float row1 = at(result, 2).y;
    EXPECT_GT(row1, 0);                            // 2 under 0, its first parent
    EXPECT_EQ(at(result, 1).y, 0);                 // 1 keeps no input: 2, itself and 0 are taken
    EXPECT_EQ(at(result, 2).x, at(result, 0).x);   // 0's only input, centred under it
    EXPECT_EQ(at(result, 4).y, row1);              // 4 under 3 once
    EXPECT_EQ(at(result, 4).x, at(result, 3).x);
    EXPECT_EQ(countCrossings(input, result), 0);
    for (int a = 0; a < count(input); ++a)
        for (int b = a + 1; b < count(input); ++b)
            EXPECT_FALSE(overlap(boxOf(input, result, a), boxOf(input, result, b))) << a << " and " << b;
}

// A chain far deeper than any project's: no recursion to overflow, time linear in its length.
TEST(GraphLayout, LongChainLaidOutStraightDown)
{
    LayoutInput input;
    const int length = 50000;
    for (int node = 0; node < length; ++node)
        input.nodes.push_back({node % 2 == 0 ? 40.0f : 60.0f, 10, node + 1 < length ? std::vector<int>{node + 1} : std::vector<int>{}, {}});
    input.roots = {0};
    const LayoutResult result = layoutGraph(input);
    EXPECT_EQ(centreOf(input, result, length - 1), centreOf(input, result, 0));
    EXPECT_GT(at(result, length - 1).y, at(result, length - 2).y);
}

TEST(GraphLayout, UnusableSizesGapsAndPinsCountAsZeroOrNone)
{
    const float nan = std::nanf(""), inf = INFINITY;
    LayoutInput input;
    input.nodes = {{-40, nan, {1, 2}, {}}, {10, inf, {}, GraphPoint{nan, 0}}, {30, -5, {}, GraphPoint{0, inf}}};
    input.gapX = nan;
    input.gapY = -3;
    const LayoutResult result = layoutGraph(input);
    for (const GraphPoint& p : result.positions) {
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_TRUE(std::isfinite(p.y));
    }
    EXPECT_EQ(at(result, 1).y, at(result, 2).y); // laid out as inputs, the pins unused
    EXPECT_EQ(at(result, 1).x + 10, at(result, 2).x); // no gap between them
}

TEST(GraphLayout, CountsCrossingsInsideBothWiresOnly)
{
    // Four lone boxes placed by hand; wires run from a `from` top centre to a `to` bottom centre.
    LayoutInput input;
    input.nodes.assign(4, {20, 10, {}, {}});
    LayoutResult placed{{{0, 100}, {100, 100}, {0, 0}, {100, 0}}};
    input.links = {{0, 3}, {1, 2}}; // an X
    EXPECT_EQ(countCrossings(input, placed), 1);
    input.links = {{0, 2}, {1, 3}}; // side by side
    EXPECT_EQ(countCrossings(input, placed), 0);
    input.links = {{0, 3}, {0, 2}, {1, 3}}; // meeting only at shared ends
    EXPECT_EQ(countCrossings(input, placed), 0);
    // A tree wire (1 is 2's input) crossed by a link.
    input.nodes[2].inputs = {1};
    input.links = {{0, 3}};
    EXPECT_EQ(countCrossings(input, placed), 1);
}

TEST(GraphLayout, BoundsHoldEveryBox)
{
    LayoutInput input;
    input.nodes = {{10, 10, {}, {}}, {20, 5, {}, {}}, {5, 40, {}, {}}};
    const LayoutResult placed{{{-5, 3}, {30, -8}, {0, 0}}};
    const GraphBox box = bounds(input, placed);
    EXPECT_EQ(box.x0, -5);
    EXPECT_EQ(box.y0, -8);
    EXPECT_EQ(box.x1, 50);
    EXPECT_EQ(box.y1, 40);
}

} // namespace
} // namespace zf
