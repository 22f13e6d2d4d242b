#include "studio/graph_tree_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "studio/graph_crossings.h"
#include "studio/graph_forest.h"
#include "studio/graph_tidy.h"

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

// A wire with the box around it, so that most pairs are told apart by comparing numbers.
struct BoundedWire {
    Wire wire;
    double left = 0, right = 0, top = 0, bottom = 0;

    explicit BoundedWire(const Wire& w)
        : wire(w), left(std::min(w.x0, w.x1)), right(std::max(w.x0, w.x1)), top(std::min(w.y0, w.y1)),
          bottom(std::max(w.y0, w.y1))
    {
    }
    void moveRight(double by)
    {
        wire.x0 += by;
        wire.x1 += by;
        left += by;
        right += by;
    }
    bool apartFrom(const BoundedWire& other) const
    {
        return right < other.left || other.right < left || bottom < other.top || other.bottom < top;
    }
};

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
    std::vector<std::vector<BoundedWire>> treeWires_; // per tree, in its own coordinates, by left end
    double widest_ = 0;                               // the widest span of a tree wire
};

LinkCrossings::LinkCrossings(const GraphForest& forest, const TidyForest& tidy)
    : forest_(forest), treeWires_(forest.roots.size())
{
    for (std::size_t node = 0; node < tidy.boxes.size(); ++node) {
        if (forest.parent[node] < 0)
            continue;
        const BoundedWire wire(wireBetween(tidy.boxes[node], tidy.boxes[at(forest.parent[node])]));
        treeWires_[at(forest.tree[node])].push_back(wire);
        widest_ = std::max(widest_, wire.right - wire.left);
    }
    for (std::vector<BoundedWire>& wires : treeWires_)
        std::sort(wires.begin(), wires.end(), [](const BoundedWire& a, const BoundedWire& b) { return a.left < b.left; });
}

int LinkCrossings::count(const std::vector<int>& order, const TreeRow& row, const std::vector<NodeBox>& boxes) const
{
    std::vector<BoundedWire> treeWires;
    for (const int tree : order)
        for (BoundedWire wire : treeWires_[at(tree)]) {
            wire.moveRight(row.left[at(tree)]);
            treeWires.push_back(wire);
        }
    std::vector<Wire> links;
    for (const auto& [from, to] : forest_.links)
        links.push_back(wireBetween(boxes[at(from)], boxes[at(to)]));

    int crossings = 0;
    for (const Wire& link : links) {
        const BoundedWire bounded(link);
        auto wire = std::lower_bound(treeWires.begin(), treeWires.end(), bounded.left - widest_,
                                     [](const BoundedWire& w, double x) { return w.left < x; });
        for (; wire != treeWires.end() && wire->left <= bounded.right; ++wire)
            if (!wire->apartFrom(bounded) && wiresCross(link, wire->wire))
                ++crossings;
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

// For each place the tree could be put in at (before the tree at that place of `order`, the
// order without it, or after the last), how far the mean centre of its linked nodes would lie
// from the barycentre of the nodes at the links' other ends. The trees from that place on move
// right by `room` to make space for it, taking the partners in them along.
std::vector<double> distancesByPlace(const std::vector<int>& order, const TreeRow& row, double room,
                                     const std::vector<LinkEnd>& ends, const GraphForest& forest, const TidyForest& tidy)
{
    const std::size_t places = order.size() + 1;
    double own = 0, partners = 0;        // the centres of each side, summed, with the tree at x = 0
    std::vector<int> pushed(places + 1); // per place, how many partners lie in trees from there on
    for (const LinkEnd& end : ends) {
        own += tidy.boxes[at(end.own)].centre();
        const int partnerTree = forest.tree[at(end.other)];
        partners += row.left[at(partnerTree)] + tidy.boxes[at(end.other)].centre();
        ++pushed[at(row.rank[at(partnerTree)])];
    }
    for (std::size_t place = places; place-- > 0;)
        pushed[place] += pushed[place + 1];
    const auto count = static_cast<double>(ends.size());
    std::vector<double> distances(places);
    for (std::size_t place = 0; place < places; ++place) {
        const double left = place < order.size() ? row.left[at(order[place])] : row.end;
        distances[place] = std::abs(own + count * left - partners - room * pushed[place]) / count;
    }
    return distances;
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
    const std::vector<double> distances =
        distancesByPlace(order, layRow(order, tidy, gap), tidy.treeWidths[at(tree)] + gap, ends, forest, tidy);
    std::size_t best = had;
    for (std::size_t place = 0; place < distances.size(); ++place)
        if (distances[place] < distances[best] - 1e-6)
            best = place;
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
