/*
 * Translates node references between labels and item indices, one section at a time. Both
 * directions first collect pointers to the references aimed at a section and then patch them in
 * place: resolving maps each label to an index, while labelling names nodes and copies those names
 * back into the references. The loading screen and the graph number their nodes separately, so
 * each gets a table of its own.
 */
#include "project/text_format/node_labels.h"

#include <map>
#include <set>

#include "project/text_format/did_you_mean.h"

namespace zf {

namespace {

using doc::Ref;
using doc::Section;

// Every reference into a section, wherever it is written.
std::vector<Ref*> referencesInto(doc::Document& document, Section& section)
{
    // These pointers lead into the document's own vectors, so they hold only while no links,
    // nodes, fields, clips or bindings are added or removed.
    std::vector<Ref*> refs;
    for (doc::Link& link : section.links) {
        refs.push_back(&link.source);
        refs.push_back(&link.target);
    }
    forEachNode(section, [&](doc::Node& node, int) {
        for (doc::Field& field : node.fields)
            if (field.mode == ModeLinked)
                refs.push_back(&field.link);
    });
    // Clips and setting bindings name nodes of the graph. The section is recognised by its
    // address, so passing a copy of the graph would leave them out.
    if (&section != &document.graph)
        return refs;
    for (doc::Track& track : document.timeline)
        for (doc::Clip& clip : track.clips)
            refs.push_back(&clip.root);
    for (doc::Binding& binding : document.settings)
        refs.push_back(&binding.node);
    return refs;
}

void resolveSection(doc::Document& document, Section& section, const char* where, Diagnostics& diagnostics)
{
    std::map<std::string, std::pair<int, SourcePos>> labels;
    forEachNode(section, [&](doc::Node& node, int index) {
        if (node.label.empty())
            return;
        // try_emplace keeps the first entry, so a repeated label still resolves to its first node
        // and each later use is reported.
        auto [it, added] = labels.try_emplace(node.label, index, node.pos);
        if (!added)
            diagnostics.push_back({node.pos, "the label '" + node.label + "' is already used on line " +
                                                 std::to_string(it->second.second.line)});
    });
    for (Ref* ref : referencesInto(document, section)) {
        if (ref->label.empty())
            continue; // a bare number, kept as it is
        auto it = labels.find(ref->label);
        if (it == labels.end()) {
            std::vector<std::string_view> known;
            for (const auto& [label, place] : labels)
                known.push_back(label);
            // The reference keeps the index it had, and the loop goes on so that one run reports
            // every unknown label.
            diagnostics.push_back(
                {ref->pos, "no node is labelled '" + ref->label + "' in " + where + didYouMean(ref->label, known)});
        }
        else
            ref->index = it->second.first;
    }
}

std::string lowerCamel(std::string name)
{
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

void labelSection(doc::Document& document, Section& section, bool everyNode)
{
    std::vector<doc::Node*> items = itemTable(section);
    std::vector<Ref*> refs = referencesInto(document, section);
    std::set<int> wanted;
    for (const Ref* ref : refs)
        wanted.insert(ref->index);

    // Existing labels are gathered before any is generated, so a new one cannot clash with a label
    // that stands further on.
    std::set<std::string> taken;
    for (const doc::Node* node : items)
        if (node && !node->label.empty())
            taken.insert(node->label);
    for (std::size_t i = 1; i < items.size(); ++i) {
        doc::Node& node = *items[i];
        if (!node.label.empty() || (!everyNode && !wanted.count(static_cast<int>(i))))
            continue;
        std::string label = generatedLabel(node.typeId, static_cast<int>(i));
        // If item 12 would become 'floatOperator12' but that label is taken, it becomes
        // 'floatOperator12_', with one more underscore for each further clash.
        while (taken.count(label))
            label += '_';
        taken.insert(label);
        node.label = label;
    }
    // Items within range were in the wanted set, so they have a label by now. Index 0 and numbers
    // past the table name no node and stay bare numbers.
    for (Ref* ref : refs)
        if (ref->index > 0 && static_cast<std::size_t>(ref->index) < items.size())
            ref->label = items[ref->index]->label;
}

} // namespace

void resolveLabels(doc::Document& document, Diagnostics& diagnostics)
{
    if (document.loadingScreen)
        resolveSection(document, *document.loadingScreen, "the loading screen", diagnostics);
    resolveSection(document, document.graph, "the graph", diagnostics);
}

void labelNodes(doc::Document& document, bool everyNode)
{
    if (document.loadingScreen)
        labelSection(document, *document.loadingScreen, everyNode);
    labelSection(document, document.graph, everyNode);
}

std::string generatedLabel(int typeId, int index)
{
    // A type that is not found still gets a usable label, such as 'node7' for item 7.
    const TypeInfo* type = findType(typeId);
    return lowerCamel(type ? type->name : "node") + std::to_string(index);
}

} // namespace zf
