#pragma once
// The graph view's automatic layout: every operator node a box, drawn top-down as a forest
// (a node's inputs are its children, in slot order) plus extra wires, "links", between any
// two nodes (an extra input taken from another tree, a field reading another node's value).
// The steps:
//  1. The forest. The roots are walked in their order, depth first through each node's inputs
//     in slot order. A node met again (an input of two parents, an input cycle, a root that is
//     also an input) keeps its first place; the later mention is ignored. Nodes no root
//     reaches become roots of their own in index order: first those no other node names as an
//     input, so that a detached tree keeps its shape, then the rest, which only cycles leave.
//  2. Layers: a node's layer is its depth in its tree; links never change layers. A layer is a
//     row as tall as its tallest box anywhere in the graph, the rows gapY apart, each box
//     hanging from its row's top.
//  3. Each tree's shape: a node is centred over its first and last input, its inputs side by
//     side in slot order, and each input's subtree sits right of its left siblings' subtrees by
//     just enough to stay gapX clear of them on every row the two share (their outlines). So
//     tree wires never cross and subtrees never overlap.
//  4. The order of the trees, by the barycentre method. A tree's nodes stay together and slot
//     order is meaning, so only whole trees move. A sweep takes each tree with links to other
//     trees out in turn and puts it back where the mean centre of its linked nodes comes nearest
//     the barycentre of the nodes at the links' other ends. After each sweep (at most eight,
//     fewer when one moves nothing) the crossings of the links with each other and with the
//     tree wires are counted, and the order with the fewest is kept, ties going to the shorter
//     links and then to the earlier order: source order stays unless it is beaten.
//  5. Trees placed left to right in that order, gapX * 2 apart, the first one's left edge at
//     x = 0 and the top row at y = 0.
//  6. Pins. A pinned node stays exactly at its pin (the author moved it). An unpinned node
//     follows its nearest pinned ancestor, keeping its offset from it in the tree's shape, so
//     a moved subtree takes its unmoved inputs along and a new input appears under its parent.
//     Unpinned nodes without a pinned ancestor are placed with their tree as in 5; such a tree
//     takes the room of its unpinned nodes only. Each group of unpinned nodes that move
//     together (a tree's, a pin's) then moves right as a whole, by the least distance that
//     keeps its boxes gapX and gapY clear of every pinned box and of the groups placed before
//     it: the trees' groups first, in tree order, then the pins' groups, tree by tree, depth
//     first. So an unpinned box never overlaps any other box; pinned boxes may overlap each
//     other, as the author left them.
// The same input always gives the same result. Negative or non-finite sizes and gaps count as
// zero, a pin that is not finite as no pin; links naming a node that does not exist, or
// joining a node to itself, are ignored.

#include <optional>
#include <utility>
#include <vector>

namespace zf {

struct GraphPoint {
    float x = 0, y = 0;
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

struct GraphBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct LayoutNode {
    float width = 0, height = 0;
    std::vector<int> inputs;          // child node indices, in slot order
    std::optional<GraphPoint> pinned; // the top-left the author gave it
};

struct LayoutInput {
    std::vector<LayoutNode> nodes;
    std::vector<int> roots;                  // in source order
    std::vector<std::pair<int, int>> links;  // from -> to: extra wires, outside the trees
    float gapX = 24, gapY = 32;
};

struct LayoutResult {
    std::vector<GraphPoint> positions; // the top-left of each node's box
};

LayoutResult layoutGraph(const LayoutInput& input);

// The wires that cross at a point inside both: straight segments from each input's top centre
// to its parent's bottom centre (the tree wires of step 1), and from each link's `from` top
// centre to its `to` bottom centre. Wires that only meet at an end, or touch, do not count.
// A node `result` has no position for counts as placed at (0, 0).
int countCrossings(const LayoutInput& input, const LayoutResult& result);

// The smallest box holding every node's box; all zero for an empty graph.
GraphBox bounds(const LayoutInput& input, const LayoutResult& result);

} // namespace zf
