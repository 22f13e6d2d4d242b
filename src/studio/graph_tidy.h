#pragma once
// Every tree of a forest shaped on its own (steps 2 and 3 of graph_layout.h): the rows by
// depth, and each node centred over its inputs with the subtrees of siblings kept gapX apart
// on every row by their outlines. Coordinates are doubles here; the layout rounds to floats
// only when it hands the positions out.

#include <vector>

namespace zf {

struct LayoutInput;
struct GraphForest;

struct NodeBox {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double centre() const { return x + width / 2; }
};

struct TidyForest {
    std::vector<NodeBox> boxes;     // per node: x from its tree's left edge, y from the top row
    std::vector<double> treeWidths; // per tree, in the forest's order of roots
};

TidyForest tidyForest(const LayoutInput& input, const GraphForest& forest);

// A size or gap as the layout uses it: a negative or non-finite one counts as zero.
double layoutSize(float size);

} // namespace zf
