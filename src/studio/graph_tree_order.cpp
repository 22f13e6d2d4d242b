#include "studio/graph_tree_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "studio/graph_crossings.h"
#include "studio/graph_forest.h"
#include "studio/graph_tidy.h"

long g_iter=0, g_tests=0;
namespace zf {
namespace {

constexpr int maxSweeps = 8;

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

// A link seen from one of the two trees it joins: its node in that tree and the other one.
struct LinkEnd {
    int own = 0, other = 0;
};

// Per tree, the ends of its links to other trees; a link within one tree moves with it, so
// no order changes it.
std::vector<std::vector<LinkEnd>> linkEnds(const GraphForest& forest)
{
    std::vector<std::vector<LinkEnd>> ends(forest.roots.size());
    for (const auto& [from, to] : forest.links) {
        const int fromTree = forest.tree[at(from)], toTree = forest.tree[at(to)];
        if (fromTree == toTree)
            continue;
        ends[at(fromTree)].push_back({from, to});
        ends[at(toTree)].push_back({to, from});
    }
    return ends;
}

// Trees laid left to right in an order, a gap apart.
struct TreeRow {
    std::vector<double> left; // per tree, its left edge
    std::vector<int> rank;    // per tree, its place in the order; -1 when it is not in it
    double end = 0;           // where a tree after the last one would start
};

TreeRow layRow(const std::vector<int>& order, const TidyForest& tidy, double gap)
{
    TreeRow row{std::vector<double>(tidy.treeWidths.size(), 0), std::vector<int>(tidy.treeWidths.size(), -1), 0};
    for (std::size_t place = 0; place < order.size(); ++place) {
        row.left[at(order[place])] = row.end;
        row.rank[at(order[place])] = static_cast<int>(place);
        row.end += tidy.treeWidths[at(order[place])] + gap;
    }
    return row;
}

// The crossings of the links in one order of the trees, counted without sorting every wire
// again: in a tidy forest no two tree wires cross, and as the trees lie side by side, each
// tree's wires sorted once by their left ends make, tree after tree, one sorted list for any
// order. So each link is tried only against the tree wires under its own span, and against the
// other links.
class LinkCrossings {
public:
    LinkCrossings(const GraphForest& forest, const TidyForest& tidy);
    int count(const std::vector<int>& order, const TreeRow& row, const std::vector<NodeBox>& boxes) const;

private:
    const GraphForest& forest_;
    std::vector<std::vector<Wire>> treeWires_; // per tree, in its own coordinates, by left end
    double widest_ = 0;                        // the widest span of a tree wire
};

LinkCrossings::LinkCrossings(const GraphForest& forest, const TidyForest& tidy)
    : forest_(forest), treeWires_(forest.roots.size())
{
    for (std::size_t node = 0; node < tidy.boxes.size(); ++node) {
        if (forest.parent[node] < 0)
            continue;
        const Wire wire = wireBetween(tidy.boxes[node], tidy.boxes[at(forest.parent[node])]);
        treeWires_[at(forest.tree[node])].push_back(wire);
        widest_ = std::max(widest_, rightOf(wire) - leftOf(wire));
    }
    for (std::vector<Wire>& wires : treeWires_)
        std::sort(wires.begin(), wires.end(), [](const Wire& a, const Wire& b) { return leftOf(a) < leftOf(b); });
}

int LinkCrossings::count(const std::vector<int>& order, const TreeRow& row, const std::vector<NodeBox>& boxes) const
{
    std::vector<Wire> treeWires;
    for (const int tree : order)
        for (Wire wire : treeWires_[at(tree)]) {
            wire.x0 += row.left[at(tree)];
            wire.x1 += row.left[at(tree)];
            treeWires.push_back(wire);
        }
    std::vector<Wire> links;
    for (const auto& [from, to] : forest_.links)
        links.push_back(wireBetween(boxes[at(from)], boxes[at(to)]));

    int crossings = 0;
    for (const Wire& link : links) {
        const double left = leftOf(link), right = rightOf(link);
        const double top = std::min(link.y0, link.y1), bottom = std::max(link.y0, link.y1);
        auto wire = std::lower_bound(treeWires.begin(), treeWires.end(), left - widest_,
                                     [](const Wire& w, double x) { return leftOf(w) < x; });
        for (; wire != treeWires.end() && leftOf(*wire) <= right; ++wire) {
            // Most wires under a link's span lie in rows it does not reach; those need no test.
            const bool apart = rightOf(*wire) < left || std::max(wire->y0, wire->y1) < top ||
                               std::min(wire->y0, wire->y1) > bottom;
            ++g_iter; if (!apart) ++g_tests;
            if (!apart && wiresCross(link, *wire))
                ++crossings;
        }
    }
    return crossings + countWireCrossings(std::move(links));
}

struct Score {
    int crossings = 0;
    double length = 0; // the links' horizontal lengths, summed
};

// Fewer crossings, or as many and links shorter by more than rounding.
bool better(const Score& a, const Score& b)
{
    if (a.crossings != b.crossings)
        return a.crossings < b.crossings;
    return b.length - a.length > 1e-9 * std::max(1.0, b.length);
}

Score scoreOf(const std::vector<int>& order, const LinkCrossings& crossings, const GraphForest& forest,
              const TidyForest& tidy, double gap)
{
    const TreeRow row = layRow(order, tidy, gap);
    std::vector<NodeBox> boxes = tidy.boxes;
    for (std::size_t node = 0; node < boxes.size(); ++node)
        boxes[node].x += row.left[at(forest.tree[node])];
    Score score{crossings.count(order, row, boxes), 0};
    for (const auto& [from, to] : forest.links)
        score.length += std::abs(boxes[at(from)].centre() - boxes[at(to)].centre());
    return score;
}

// How far the mean centre of a tree's linked nodes lies from the barycentre of the nodes at
// the links' other ends, with the tree put in at `place` of `row` (the row without it): the
// trees from that place on move right by `room` to make space for it.
double distanceAt(std::size_t place, const std::vector<int>& order, const TreeRow& row, double room,
                  const std::vector<LinkEnd>& ends, const GraphForest& forest, const TidyForest& tidy)
{
    const double left = place < order.size() ? row.left[at(order[place])] : row.end;
    double own = 0, other = 0;
    for (const LinkEnd& end : ends) {
        own += left + tidy.boxes[at(end.own)].centre();
        const int otherTree = forest.tree[at(end.other)];
        const bool pushed = row.rank[at(otherTree)] >= static_cast<int>(place);
        other += row.left[at(otherTree)] + tidy.boxes[at(end.other)].centre() + (pushed ? room : 0);
    }
    return std::abs(own - other) / static_cast<double>(ends.size());
}

// Takes `tree` out of `order` and puts it back at the place where its linked nodes come
// nearest the barycentre of their partners. Of equally near places it keeps the one it had,
// else takes the leftmost, so that nothing moves without a reason.
void moveToBarycentre(std::vector<int>& order, int tree, const std::vector<LinkEnd>& ends, const GraphForest& forest,
                      const TidyForest& tidy, double gap)
{
    const auto found = std::find(order.begin(), order.end(), tree);
    const auto had = static_cast<std::size_t>(found - order.begin());
    order.erase(found);
    const TreeRow row = layRow(order, tidy, gap);
    const double room = tidy.treeWidths[at(tree)] + gap;
    std::size_t best = had;
    double nearest = distanceAt(had, order, row, room, ends, forest, tidy);
    for (std::size_t place = 0; place <= order.size(); ++place) {
        const double distance = distanceAt(place, order, row, room, ends, forest, tidy);
        if (distance < nearest - 1e-6) {
            best = place;
            nearest = distance;
        }
    }
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(best), tree);
}

} // namespace

std::vector<int> orderTrees(const GraphForest& forest, const TidyForest& tidy, double treeGap)
{
    std::vector<int> order(forest.roots.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<std::vector<LinkEnd>> ends = linkEnds(forest);
    if (std::all_of(ends.begin(), ends.end(), [](const auto& tree) { return tree.empty(); }))
        return order;

    const LinkCrossings crossings(forest, tidy);
    std::vector<int> best = order;
    Score bestScore = scoreOf(order, crossings, forest, tidy, treeGap);
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        const std::vector<int> before = order;
        // The trees are taken in the sweep's starting order, alternately from either end, so
        // that neither side is favoured.
        std::vector<int> turns = before;
        if (sweep % 2 == 1)
            std::reverse(turns.begin(), turns.end());
        for (const int tree : turns)
            if (!ends[at(tree)].empty())
                moveToBarycentre(order, tree, ends[at(tree)], forest, tidy, treeGap);
        if (order == before)
            break;
        const Score score = scoreOf(order, crossings, forest, tidy, treeGap);
        if (better(score, bestScore)) {
            best = order;
            bestScore = score;
        }
    }
    return best;
}

} // namespace zf
