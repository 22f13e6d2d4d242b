#pragma once
// A 3-d tree of points, each carrying a caller-chosen payload (typically an index), used to
// find coincident or nearby points, such as mesh vertices that share a position.
//
// The split axis cycles x, y, z with depth. A point goes left of a node when the node's
// coordinate on that axis is greater, so equal coordinates go right.

#include "math/vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zf {

class PointKdTree {
public:
    void insert(const Vector3& point, std::size_t payload);

    // Appends the payloads of all points with min <= point <= max on every axis (inclusive),
    // in tree order: a node, then its left subtree, then its right subtree.
    void query(const Vector3& min, const Vector3& max, std::vector<std::size_t>& out) const;

    // Removes every point and releases the memory.
    void clear();

    std::size_t size() const { return nodes.size(); }

private:
    static constexpr std::uint32_t noChild = UINT32_MAX;

    struct Node {
        Vector3 point;
        std::size_t payload;
        std::uint32_t left;
        std::uint32_t right;
        int axis;
    };

    // Nodes live in one array and link by index: many coincident points form one long chain,
    // and both walks are loops so that chain cannot exhaust the call stack.
    std::vector<Node> nodes;
};

} // namespace zf
