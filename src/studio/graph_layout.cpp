/*
 * Chains the layout stages: the forest gives parents and tree numbers, the tidy pass gives each
 * tree its shape, the ordering pass ranks whole trees, and placement turns that into positions.
 * The two measures work afterwards on a finished result, rebuilding boxes from the input's sizes,
 * so they need the input that result was made from. Nothing is kept between calls.
 */
#include "studio/graph_layout.h"

#include <algorithm>
#include <cstddef>

#include "studio/graph_crossings.h"
#include "studio/graph_forest.h"
#include "studio/graph_placement.h"
#include "studio/graph_tidy.h"
#include "studio/graph_tree_order.h"

namespace zf {
namespace {

// The boxes of a result: each node's size at its position, (0, 0) where it has none.
std::vector<NodeBox> boxesOf(const LayoutInput& input, const LayoutResult& result)
{
    std::vector<NodeBox> boxes(input.nodes.size());
    for (std::size_t node = 0; node < boxes.size(); ++node) {
        const GraphPoint at = node < result.positions.size() ? result.positions[node] : GraphPoint{};
        boxes[node] = {at.x, at.y, layoutSize(input.nodes[node].width), layoutSize(input.nodes[node].height)};
    }
    return boxes;
}

} // namespace

LayoutResult layoutGraph(const LayoutInput& input)
{
    const GraphForest forest = buildForest(input);
    const TidyForest tidy = tidyForest(input, forest);
    // The doubled gap is also what placeNodes leaves after each tree, so change the two together.
    const std::vector<int> order = orderTrees(forest, tidy, 2 * layoutSize(input.gapX));
    return {placeNodes(input, forest, tidy, order)};
}

int countCrossings(const LayoutInput& input, const LayoutResult& result)
{
    return countWireCrossings(wiresOf(buildForest(input), boxesOf(input, result)));
}

GraphBox bounds(const LayoutInput& input, const LayoutResult& result)
{
    const std::vector<NodeBox> boxes = boxesOf(input, result);
    if (boxes.empty())
        return {};
    const NodeBox first = boxes.front();
    // Starting from a real box keeps the origin out: a lone box from x = 100 to 150 gives x0 =
    // 100, not 0.
    double x0 = first.x, y0 = first.y, x1 = first.right(), y1 = first.bottom();
    for (const NodeBox& box : boxes) {
        x0 = std::min(x0, box.x);
        y0 = std::min(y0, box.y);
        x1 = std::max(x1, box.right());
        y1 = std::max(y1, box.bottom());
    }
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
}

} // namespace zf
