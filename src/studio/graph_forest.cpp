#include "studio/graph_forest.h"

#include <cstddef>

#include "studio/graph_layout.h"

namespace zf {
namespace {

bool isNode(const LayoutInput& input, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < input.nodes.size();
}

bool isClaimed(const GraphForest& forest, int node)
{
    return forest.tree[static_cast<std::size_t>(node)] >= 0;
}

void claim(GraphForest& forest, int node, int parent)
{
    const auto at = static_cast<std::size_t>(node);
    forest.parent[at] = parent;
    forest.tree[at] = static_cast<int>(forest.roots.size()) - 1;
    if (parent >= 0) {
        const auto above = static_cast<std::size_t>(parent);
        forest.children[above].push_back(node);
        forest.depth[at] = forest.depth[above] + 1;
    }
    forest.order.push_back(node);
}

// A new tree from `root`, walked as a recursive depth-first walk would (so that the first
// mention of a node is the one a reader meets first) but on a stack of its own, so that a long
// chain of inputs cannot overflow the call stack.
void walkTree(const LayoutInput& input, int root, GraphForest& forest)
{
    forest.roots.push_back(root);
    claim(forest, root, -1);
    std::vector<std::pair<int, std::size_t>> stack{{root, 0}};
    while (!stack.empty()) {
        const int node = stack.back().first;
        const std::vector<int>& inputs = input.nodes[static_cast<std::size_t>(node)].inputs;
        const std::size_t slot = stack.back().second++;
        if (slot == inputs.size()) {
            stack.pop_back();
            continue;
        }
        const int child = inputs[slot];
        if (!isNode(input, child) || isClaimed(forest, child))
            continue; // a stray index, or a node already placed: this mention is ignored
        claim(forest, child, node);
        stack.push_back({child, 0});
    }
}

// Whether some other node lists each node as an input.
std::vector<bool> namedAsInput(const LayoutInput& input)
{
    std::vector<bool> named(input.nodes.size(), false);
    for (std::size_t node = 0; node < input.nodes.size(); ++node)
        for (const int child : input.nodes[node].inputs)
            if (isNode(input, child) && static_cast<std::size_t>(child) != node)
                named[static_cast<std::size_t>(child)] = true;
    return named;
}

std::vector<std::pair<int, int>> validLinks(const LayoutInput& input)
{
    std::vector<std::pair<int, int>> links;
    for (const auto& [from, to] : input.links)
        if (isNode(input, from) && isNode(input, to) && from != to)
            links.push_back({from, to});
    return links;
}

} // namespace

GraphForest buildForest(const LayoutInput& input)
{
    const std::size_t count = input.nodes.size();
    GraphForest forest;
    forest.parent.assign(count, -1);
    forest.children.assign(count, {});
    forest.depth.assign(count, 0);
    forest.tree.assign(count, -1);
    forest.order.reserve(count);
    for (const int root : input.roots)
        if (isNode(input, root) && !isClaimed(forest, root))
            walkTree(input, root, forest);
    // Nodes no root reaches: the tops of detached trees first, then what only cycles hold.
    const std::vector<bool> named = namedAsInput(input);
    for (std::size_t node = 0; node < count; ++node)
        if (!named[node] && !isClaimed(forest, static_cast<int>(node)))
            walkTree(input, static_cast<int>(node), forest);
    for (std::size_t node = 0; node < count; ++node)
        if (!isClaimed(forest, static_cast<int>(node)))
            walkTree(input, static_cast<int>(node), forest);
    forest.links = validLinks(input);
    return forest;
}

} // namespace zf
