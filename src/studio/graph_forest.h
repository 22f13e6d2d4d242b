#pragma once
// The forest a layout input describes (step 1 of graph_layout.h): each node's parent, the
// inputs it keeps, its depth and its tree, whatever the input's repeats, cycles and stray
// indices; and the links that name two different nodes that exist.

#include <utility>
#include <vector>

namespace zf {

struct LayoutInput;

struct GraphForest {
    std::vector<int> parent;                // -1 for a root
    std::vector<std::vector<int>> children; // the inputs kept, in slot order
    std::vector<int> depth;                 // 0 for a root
    std::vector<int> tree;                  // the index in `roots` of the node's tree
    std::vector<int> roots;                 // one per tree: the input's roots, then the extra ones
    std::vector<int> order;                 // every node, tree by tree, each before its inputs
    std::vector<std::pair<int, int>> links; // from -> to, only those joining two nodes
};

GraphForest buildForest(const LayoutInput& input);

} // namespace zf
