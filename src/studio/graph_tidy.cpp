#include "studio/graph_tidy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "studio/graph_forest.h"
#include "studio/graph_layout.h"

namespace zf {
namespace {

struct Extent {
    double left = 0, right = 0;
};

// A subtree's outline: the extent of each of its rows. The rows are stored deepest first, so
// that a parent adds its own row at the end, and relative to `shift`, so that moving a whole
// outline is one addition; with both, a tree is shaped in time linear in its size even when
// it is one long chain.
struct Outline {
    std::vector<Extent> rows;
    double shift = 0;

    std::size_t depth() const { return rows.size(); }
    Extent row(std::size_t depthBelowTop) const
    {
        const Extent& stored = rows[rows.size() - 1 - depthBelowTop];
        return {stored.left + shift, stored.right + shift};
    }
    void widen(std::size_t depthBelowTop, Extent other)
    {
        Extent& stored = rows[rows.size() - 1 - depthBelowTop];
        stored.left = std::min(stored.left, other.left - shift);
        stored.right = std::max(stored.right, other.right - shift);
    }
    Extent whole() const
    {
        Extent all{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (const Extent& stored : rows)
            all = {std::min(all.left, stored.left + shift), std::max(all.right, stored.right + shift)};
        return all;
    }
};

// How far right of `placed` the outline `next` must start to stay `gap` clear of it on every
// row the two share.
double separation(const Outline& placed, const Outline& next, double gap)
{
    double least = -std::numeric_limits<double>::infinity();
    const std::size_t shared = std::min(placed.depth(), next.depth());
    for (std::size_t row = 0; row < shared; ++row)
        least = std::max(least, placed.row(row).right + gap - next.row(row).left);
    return least;
}

// The two outlines as one: the shallower one's rows are merged into the deeper one's, so the
// cost is the shallower depth.
Outline merged(Outline placed, Outline next)
{
    if (next.depth() > placed.depth())
        std::swap(placed, next);
    for (std::size_t row = 0; row < next.depth(); ++row)
        placed.widen(row, next.row(row));
    return placed;
}

// Places the inputs of `node` side by side below it, in slot order, each as close to the ones
// before as their outlines allow; sets each input's centre relative to the node's centre
// (which is midway between its first and last input's) and returns the node's outline,
// relative to its centre. The inputs' outlines are taken.
Outline shapeNode(int node, double width, const GraphForest& forest, std::vector<Outline>& outlines,
                  std::vector<double>& offsets, double gap)
{
    const std::vector<int>& inputs = forest.children[static_cast<std::size_t>(node)];
    Outline outline;
    if (!inputs.empty()) {
        outline = std::move(outlines[static_cast<std::size_t>(inputs.front())]);
        offsets[static_cast<std::size_t>(inputs.front())] = 0;
        for (std::size_t slot = 1; slot < inputs.size(); ++slot) {
            Outline next = std::move(outlines[static_cast<std::size_t>(inputs[slot])]);
            const double at = separation(outline, next, gap);
            offsets[static_cast<std::size_t>(inputs[slot])] = at;
            next.shift += at;
            outline = merged(std::move(outline), std::move(next));
        }
        const double middle = (offsets[static_cast<std::size_t>(inputs.front())] +
                               offsets[static_cast<std::size_t>(inputs.back())]) / 2;
        for (const int input : inputs)
            offsets[static_cast<std::size_t>(input)] -= middle;
        outline.shift -= middle;
    }
    outline.rows.push_back({-width / 2 - outline.shift, width / 2 - outline.shift});
    return outline;
}

// Each row's top: the rows above it, each as tall as its tallest box, and a gap after each.
std::vector<double> rowTops(const GraphForest& forest, const std::vector<NodeBox>& boxes, double gap)
{
    std::vector<double> heights;
    for (std::size_t node = 0; node < boxes.size(); ++node) {
        const auto row = static_cast<std::size_t>(forest.depth[node]);
        if (row >= heights.size())
            heights.resize(row + 1, 0);
        heights[row] = std::max(heights[row], boxes[node].height);
    }
    std::vector<double> tops(heights.size(), 0);
    for (std::size_t row = 1; row < tops.size(); ++row)
        tops[row] = tops[row - 1] + heights[row - 1] + gap;
    return tops;
}

} // namespace

double layoutSize(float size)
{
    return std::isfinite(size) && size > 0 ? static_cast<double>(size) : 0.0;
}

TidyForest tidyForest(const LayoutInput& input, const GraphForest& forest)
{
    const std::size_t count = input.nodes.size();
    const double gapX = layoutSize(input.gapX);
    TidyForest tidy;
    tidy.boxes.resize(count);
    for (std::size_t node = 0; node < count; ++node)
        tidy.boxes[node] = {0, 0, layoutSize(input.nodes[node].width), layoutSize(input.nodes[node].height)};

    // Bottom up (the reverse of an order with parents first): each node's inputs placed under it.
    std::vector<Outline> outlines(count);
    std::vector<double> offsets(count, 0);
    for (auto node = forest.order.rbegin(); node != forest.order.rend(); ++node)
        outlines[static_cast<std::size_t>(*node)] =
            shapeNode(*node, tidy.boxes[static_cast<std::size_t>(*node)].width, forest, outlines, offsets, gapX);

    // Top down: centres from the offsets, then every tree moved so that its left edge is at 0.
    std::vector<double> treeLefts;
    for (const int root : forest.roots) {
        const Extent extent = outlines[static_cast<std::size_t>(root)].whole();
        treeLefts.push_back(extent.left);
        tidy.treeWidths.push_back(extent.right - extent.left);
    }
    const std::vector<double> tops = rowTops(forest, tidy.boxes, layoutSize(input.gapY));
    std::vector<double> centres(count, 0);
    for (const int index : forest.order) {
        const auto node = static_cast<std::size_t>(index);
        const int parent = forest.parent[node];
        centres[node] = parent < 0 ? 0 : centres[static_cast<std::size_t>(parent)] + offsets[node];
        NodeBox& box = tidy.boxes[node];
        box.x = centres[node] - box.width / 2 - treeLefts[static_cast<std::size_t>(forest.tree[node])];
        box.y = tops[static_cast<std::size_t>(forest.depth[node])];
    }
    return tidy;
}

} // namespace zf
