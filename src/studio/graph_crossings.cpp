#include "studio/graph_crossings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "studio/graph_forest.h"

namespace zf {
namespace {

// Which side of the line through a and b the point c lies on: the sign of the cross product.
double turn(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}


} // namespace

Wire wireBetween(const NodeBox& input, const NodeBox& fed)
{
    return {input.centre(), input.y, fed.centre(), fed.bottom()};
}

double leftOf(const Wire& wire)
{
    return std::min(wire.x0, wire.x1);
}

double rightOf(const Wire& wire)
{
    return std::max(wire.x0, wire.x1);
}

// Strictly opposite sides both ways: an end on the other wire, or a shared end, gives a zero
// turn and so a zero product. All four turns are taken and the tests joined without branches:
// whether two wires cross is too random for the processor to guess.
bool wiresCross(const Wire& a, const Wire& b)
{
    const double bEnds = turn(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0) * turn(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    const double aEnds = turn(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0) * turn(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    return (bEnds < 0) & (aEnds < 0);
}

std::vector<Wire> wiresOf(const GraphForest& forest, const std::vector<NodeBox>& boxes)
{
    std::vector<Wire> wires;
    wires.reserve(boxes.size() + forest.links.size());
    for (std::size_t node = 0; node < boxes.size(); ++node)
        if (forest.parent[node] >= 0)
            wires.push_back(wireBetween(boxes[node], boxes[static_cast<std::size_t>(forest.parent[node])]));
    for (const auto& [from, to] : forest.links)
        wires.push_back(wireBetween(boxes[static_cast<std::size_t>(from)], boxes[static_cast<std::size_t>(to)]));
    return wires;
}

int countWireCrossings(std::vector<Wire> wires)
{
    // A wire with no place (an end pinned at infinity) crosses nothing, and could not be sorted.
    std::erase_if(wires, [](const Wire& wire) {
        return !std::isfinite(wire.x0) || !std::isfinite(wire.y0) || !std::isfinite(wire.x1) || !std::isfinite(wire.y1);
    });
    std::sort(wires.begin(), wires.end(), [](const Wire& a, const Wire& b) { return leftOf(a) < leftOf(b); });
    int crossings = 0;
    for (std::size_t first = 0; first < wires.size(); ++first) {
        const double right = rightOf(wires[first]);
        const double top = std::min(wires[first].y0, wires[first].y1), bottom = std::max(wires[first].y0, wires[first].y1);
        for (std::size_t second = first + 1; second < wires.size() && leftOf(wires[second]) <= right; ++second) {
            const Wire& other = wires[second];
            const bool apart = std::max(other.y0, other.y1) < top || std::min(other.y0, other.y1) > bottom;
            if (!apart && wiresCross(wires[first], other))
                ++crossings;
        }
    }
    return crossings;
}

} // namespace zf
