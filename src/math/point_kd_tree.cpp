#include "math/point_kd_tree.h"

namespace zf {

namespace {

float coordinate(const Vector3& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

bool insideBox(const Vector3& p, const Vector3& min, const Vector3& max)
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
}

} // namespace

void PointKdTree::insert(const Vector3& point, std::size_t payload)
{
    const auto index = static_cast<std::uint32_t>(nodes.size());
    int axis = 0;
    if (!nodes.empty()) {
        std::uint32_t current = 0;
        for (;;) {
            Node& node = nodes[current];
            const bool goLeft = coordinate(node.point, node.axis) > coordinate(point, node.axis);
            std::uint32_t& link = goLeft ? node.left : node.right;
            if (link == noChild) {
                link = index;
                axis = (node.axis + 1) % 3;
                break;
            }
            current = link;
        }
    }
    nodes.push_back({point, payload, noChild, noChild, axis});
}

void PointKdTree::query(const Vector3& min, const Vector3& max, std::vector<std::size_t>& out) const
{
    if (nodes.empty())
        return;

    // Subtrees still to visit. The left child is pushed last so it is visited before the right.
    std::vector<std::uint32_t> pending{0};
    while (!pending.empty()) {
        const Node& node = nodes[pending.back()];
        pending.pop_back();

        if (insideBox(node.point, min, max))
            out.push_back(node.payload);

        // Only descend into a side that can hold points inside the box.
        const float split = coordinate(node.point, node.axis);
        if (node.right != noChild && coordinate(max, node.axis) >= split)
            pending.push_back(node.right);
        if (node.left != noChild && split >= coordinate(min, node.axis))
            pending.push_back(node.left);
    }
}

void PointKdTree::clear()
{
    // Assigning a fresh vector releases the capacity as well as the nodes.
    nodes = std::vector<Node>();
}

} // namespace zf
