#pragma once
// Where the layout puts each node (steps 5 and 6 of graph_layout.h): the trees left to right
// in their order, each pinned node at its pin with its unpinned inputs following it, and every
// group of unpinned nodes moved right, as a whole, until it is clear of the boxes placed
// before it.

#include <optional>
#include <vector>

#include "studio/graph_layout.h"

namespace zf {

struct GraphForest;
struct TidyForest;

std::vector<GraphPoint> placeNodes(const LayoutInput& input, const GraphForest& forest, const TidyForest& tidy,
                                   const std::vector<int>& treeOrder);

// The pin the layout keeps: none for a pin that is not finite.
std::optional<GraphPoint> pinOf(const LayoutNode& node);

} // namespace zf
