#include "studio/graph_placement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "studio/graph_forest.h"
#include "studio/graph_tidy.h"

namespace zf {
namespace {

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

struct Gaps {
    double x = 0, y = 0;
};

// The box around all of `boxes`.
NodeBox boundsOf(const std::vector<NodeBox>& boxes)
{
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    for (const NodeBox& box : boxes) {
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.right());
        bottom = std::max(bottom, box.bottom());
    }
    return {left, top, right - left, bottom - top};
}

// Whether `a` and `b` come closer than the vertical gap, in which case they must keep the
// horizontal gap.
bool sideBySide(const NodeBox& a, const NodeBox& b, double gapY)
{
    return a.y < b.bottom() + gapY && b.y < a.bottom() + gapY;
}

// The least distance to move `group` right so that none of its boxes comes within the gaps of
// an obstacle. Each obstacle beside the rows of a box forbids an open stretch of distances;
// the answer is the first distance from zero that none of them covers.
double clearingShift(const std::vector<NodeBox>& group, const std::vector<NodeBox>& obstacles, Gaps gaps)
{
    const NodeBox span = boundsOf(group);
    std::vector<std::pair<double, double>> forbidden;
    for (const NodeBox& obstacle : obstacles) {
        // An obstacle left of the group, or beside none of its rows, can never stop it.
        if (obstacle.right() + gaps.x <= span.x || !sideBySide(obstacle, span, gaps.y))
            continue;
        for (const NodeBox& box : group) {
            const double from = obstacle.x - gaps.x - box.right(), to = obstacle.right() + gaps.x - box.x;
            if (to > 0 && sideBySide(obstacle, box, gaps.y))
                forbidden.push_back({from, to});
        }
    }
    std::sort(forbidden.begin(), forbidden.end());
    double shift = 0;
    for (const auto& [from, to] : forbidden) {
        if (from >= shift)
            break; // this stretch and all later ones start beyond the distance found
        shift = std::max(shift, to);
    }
    return shift;
}

// The unpinned nodes that move together: per tree, those with no pinned ancestor; per pinned
// node, those whose nearest pinned ancestor it is.
struct Groups {
    std::vector<std::vector<int>> ofTree;     // per tree
    std::vector<std::vector<int>> ofPin;      // per node; empty unless it is pinned
    std::vector<std::vector<int>> pinsOfTree; // per tree, its pinned nodes depth first
};

Groups groupsOf(const LayoutInput& input, const GraphForest& forest)
{
    Groups groups{std::vector<std::vector<int>>(forest.roots.size()),
                  std::vector<std::vector<int>>(input.nodes.size()),
                  std::vector<std::vector<int>>(forest.roots.size())};
    std::vector<int> anchor(input.nodes.size(), -1); // the nearest pinned ancestor
    const auto pinned = [&](int node) { return pinOf(input.nodes[at(node)]).has_value(); };
    for (const int node : forest.order) {
        const int parent = forest.parent[at(node)];
        anchor[at(node)] = parent < 0 ? -1 : pinned(parent) ? parent : anchor[at(parent)];
        const auto tree = at(forest.tree[at(node)]);
        if (pinned(node))
            groups.pinsOfTree[tree].push_back(node);
        else if (anchor[at(node)] < 0)
            groups.ofTree[tree].push_back(node);
        else
            groups.ofPin[at(anchor[at(node)])].push_back(node);
    }
    return groups;
}

std::vector<NodeBox> boxesOf(const std::vector<int>& group, const TidyForest& tidy, double dx, double dy)
{
    std::vector<NodeBox> boxes;
    boxes.reserve(group.size());
    for (const int node : group) {
        NodeBox box = tidy.boxes[at(node)];
        box.x += dx;
        box.y += dy;
        boxes.push_back(box);
    }
    return boxes;
}

// Moves `boxes` right until clear of `obstacles` and writes them out as the group's positions.
void settle(const std::vector<int>& group, std::vector<NodeBox>& boxes, const std::vector<NodeBox>& obstacles,
            Gaps gaps, std::vector<GraphPoint>& positions)
{
    const double shift = obstacles.empty() ? 0 : clearingShift(boxes, obstacles, gaps);
    for (std::size_t member = 0; member < group.size(); ++member) {
        boxes[member].x += shift;
        positions[at(group[member])] = {static_cast<float>(boxes[member].x), static_cast<float>(boxes[member].y)};
    }
}

} // namespace

std::optional<GraphPoint> pinOf(const LayoutNode& node)
{
    if (node.pinned && std::isfinite(node.pinned->x) && std::isfinite(node.pinned->y))
        return node.pinned;
    return std::nullopt;
}

std::vector<GraphPoint> placeNodes(const LayoutInput& input, const GraphForest& forest, const TidyForest& tidy,
                                   const std::vector<int>& treeOrder)
{
    const Gaps gaps{layoutSize(input.gapX), layoutSize(input.gapY)};
    std::vector<GraphPoint> positions(input.nodes.size());
    std::vector<NodeBox> obstacles;
    for (std::size_t node = 0; node < input.nodes.size(); ++node)
        if (const std::optional<GraphPoint> pin = pinOf(input.nodes[node])) {
            positions[node] = *pin;
            obstacles.push_back({pin->x, pin->y, tidy.boxes[node].width, tidy.boxes[node].height});
        }
    const Groups groups = groupsOf(input, forest);

    // The trees, each starting two gaps after the last one ended, then moved clear of the pins.
    std::vector<NodeBox> placed;
    double cursor = 0;
    for (const int tree : treeOrder) {
        const std::vector<int>& group = groups.ofTree[at(tree)];
        if (group.empty())
            continue;
        double left = std::numeric_limits<double>::infinity();
        for (const int node : group)
            left = std::min(left, tidy.boxes[at(node)].x);
        std::vector<NodeBox> boxes = boxesOf(group, tidy, cursor - left, 0);
        settle(group, boxes, obstacles, gaps, positions);
        for (const NodeBox& box : boxes)
            cursor = std::max(cursor, box.right() + 2 * gaps.x);
        placed.insert(placed.end(), boxes.begin(), boxes.end());
    }

    // The nodes following pins, which may be anywhere: clear of everything placed before them.
    obstacles.insert(obstacles.end(), placed.begin(), placed.end());
    for (const int tree : treeOrder)
        for (const int pinned : groups.pinsOfTree[at(tree)]) {
            const std::vector<int>& group = groups.ofPin[at(pinned)];
            if (group.empty())
                continue;
            const NodeBox& shaped = tidy.boxes[at(pinned)];
            const GraphPoint pin = positions[at(pinned)];
            std::vector<NodeBox> boxes = boxesOf(group, tidy, pin.x - shaped.x, pin.y - shaped.y);
            settle(group, boxes, obstacles, gaps, positions);
            obstacles.insert(obstacles.end(), boxes.begin(), boxes.end());
        }
    return positions;
}

} // namespace zf
