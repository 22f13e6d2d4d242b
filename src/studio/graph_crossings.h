#pragma once
// Crossings of the graph view's wires, as straight segments: each tree wire from an input's
// top centre to its parent's bottom centre, each link from its `from` top centre to its `to`
// bottom centre.

#include <vector>

#include "studio/graph_tidy.h"

namespace zf {

struct GraphForest;

struct Wire {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The wire from `input`'s top centre to `fed`'s bottom centre.
Wire wireBetween(const NodeBox& input, const NodeBox& fed);

// Every tree wire of the forest, then every link.
std::vector<Wire> wiresOf(const GraphForest& forest, const std::vector<NodeBox>& boxes);

double leftOf(const Wire& wire);
double rightOf(const Wire& wire);

// Whether the two wires cross at a point inside both; wires that only meet at an end, touch or
// run along each other do not.
bool wiresCross(const Wire& a, const Wire& b);

// The pairs of wires that cross. The wires are swept left to right, so only those whose
// horizontal extents overlap are tried.
int countWireCrossings(std::vector<Wire> wires);

} // namespace zf
