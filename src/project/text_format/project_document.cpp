/*
 * Numbers a section's nodes by walking its trees, parents before children, and builds the lookups
 * on that one walk so that an index means the same node in each. The numbers are not stored in the
 * nodes: adding or removing one shifts those after it and can leave the pointers of an item table
 * dangling.
 */
#include "project/text_format/project_document.h"

#include "project/text_format/source_numbers.h"

namespace zf::doc {

namespace {

template <class Nodes, class Visit>
void visitTree(Nodes& nodes, int& next, const Visit& visit)
{
    for (auto& node : nodes) {
        // The counter is shared through the recursion: a root with two leaf children gets 1, they
        // get 2 and 3, and the next root gets 4.
        visit(node, ++next);
        visitTree(node.children, next, visit);
    }
}

} // namespace

void forEachNode(Section& section, const std::function<void(Node&, int)>& visit)
{
    int next = 0;
    visitTree(section.roots, next, visit);
}

void forEachNode(const Section& section, const std::function<void(const Node&, int)>& visit)
{
    int next = 0;
    visitTree(section.roots, next, visit);
}

std::vector<Node*> itemTable(Section& section)
{
    std::vector<Node*> items(1, nullptr);
    forEachNode(section, [&](Node& node, int) { items.push_back(&node); });
    return items;
}

std::vector<const Node*> itemTable(const Section& section)
{
    std::vector<const Node*> items(1, nullptr);
    forEachNode(section, [&](const Node& node, int) { items.push_back(&node); });
    return items;
}

int findItem(const Section& section, std::string_view name)
{
    const std::vector<const Node*> items = itemTable(section);
    if (name.starts_with('#')) {
        std::int32_t index = 0;
        const bool valid = parseInt32(name.substr(1), index).empty();
        // '#0', a negative number and one past the last item give 0, like text that does not
        // parse.
        return valid && index > 0 && static_cast<std::size_t>(index) < items.size() ? index : 0;
    }
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i]->label == name)
            return static_cast<int>(i);
    return 0;
}

int treeSize(const Node& node)
{
    int n = 1;
    for (const Node& child : node.children)
        n += treeSize(child);
    return n;
}

} // namespace zf::doc
