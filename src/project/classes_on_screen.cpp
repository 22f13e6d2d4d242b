#include "project/classes_on_screen.h"

#include <unordered_set>
#include <vector>

#include "graph/graph_walks.h"

namespace zf {

std::set<int> classesOnScreen(const Project& project)
{
    std::vector<Operator*> pending;
    for (const Track& track : project.context->tracks)
        for (const Clip& clip : track)
            pending.push_back(clip.root);
    if (project.loadingRoot)
        pending.push_back(project.loadingRoot);

    // Parameters (and the components of float adapters) are operators too, of float and
    // vector classes, but not nodes of the project.
    std::unordered_set<const Operator*> nodes(project.items.begin(), project.items.end());
    for (const auto& op : project.loadingOperators)
        nodes.insert(op.get());

    std::unordered_set<Operator*> seen;
    std::set<int> classes;
    while (!pending.empty()) {
        Operator* op = pending.back();
        pending.pop_back();
        if (!op || !seen.insert(op).second)
            continue;
        if (nodes.count(op))
            classes.insert(op->getTypeId());
        for (Operator* source : valueSources(*op))
            pending.push_back(source);
    }
    return classes;
}

} // namespace zf
