#pragma once
// The order in which the layout places a forest's trees, left to right (step 4 of
// graph_layout.h): source order, improved by the barycentre method over the links that join
// different trees.

#include <vector>

namespace zf {

struct GraphForest;
struct TidyForest;

// Tree indices (into forest.roots), leftmost first, for trees laid `treeGap` apart.
std::vector<int> orderTrees(const GraphForest& forest, const TidyForest& tidy, double treeGap);

} // namespace zf
