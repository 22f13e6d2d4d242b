// dot: the graph for Graphviz. Edges point the way values flow, from an input to the node
// that uses it: tree children solid, link-table inputs dashed (labelled with the position),
// parameter links dotted (labelled with the parameter). Clip roots have a double border.

#include <set>

#include "project/text_format/class_layouts.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// Prints a document as a Graphviz digraph by walking each section's node trees depth first. Nodes
// have no stored number here: the walk counts them, and that count must agree with the item
// indices that links and clips refer to. The loading screen and the main graph are counted
// separately, each from 1, so the prefixes "l" and "n" keep their identifiers apart. The document
// is held by reference and must outlive the writer.
class DotWriter {
public:
    DotWriter(std::ostream& out, const doc::Document& document) : out_(out), document_(document)
    {
        // Clip roots are looked up only while writing the main graph; a loading screen node with
        // the same number gets no double border.
        for (const doc::Track& track : document.timeline)
            for (const doc::Clip& clip : track.clips)
                clipRoots_.insert(clip.root.index);
    }

    void write()
    {
        out_ << "digraph project {\n  rankdir=BT;\n  node [shape=box, fontname=\"Helvetica\"];\n";
        if (document_.loadingScreen) {
            out_ << "  subgraph cluster_loading {\n    label=\"loading screen\";\n";
            writeSection(*document_.loadingScreen, "l", false);
            out_ << "  }\n";
        }
        writeSection(document_.graph, "n", true);
        out_ << "}\n";
    }

private:
    void writeSection(const doc::Section& section, const std::string& prefix, bool main)
    {
        auto id = [&](int index) { return prefix + std::to_string(index); };
        // Shared by all roots of the section, so numbering runs on from one tree to the next.
        int next = 0;
        for (const doc::Node& root : section.roots)
            writeNode(root, next, id, main);
        for (const doc::Link& link : section.links)
            out_ << "  " << id(link.source.index) << " -> " << id(link.target.index) << " [style=dashed, label=\"at "
                 << link.position << "\"];\n";
    }

    template <class Id>
    int writeNode(const doc::Node& node, int& next, const Id& id, bool main)
    {
        // The number is taken before the children are visited. A root with two children, the first
        // having a child of its own, gives 1 for the root, 2 and 4 for its children and 3 for the
        // grandchild.
        const int index = ++next;
        const std::string name = node.label.empty() ? "#" + std::to_string(index) : node.label;
        out_ << "  " << id(index) << " [label=\"" << name << "\\n" << findType(node.typeId)->name << "\""
             << (main && clipRoots_.count(index) ? ", peripheries=2" : "") << "];\n";
        writeParameterLinks(node, id(index), id);
        for (const doc::Node& child : node.children) {
            const int input = writeNode(child, next, id, main);
            out_ << "  " << id(input) << " -> " << id(index) << ";\n";
        }
        return index;
    }

    template <class Id>
    void writeParameterLinks(const doc::Node& node, const std::string& self, const Id& id)
    {
        const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
        // Node fields and layout fields run in parallel, so one index serves both. A link may name
        // a node not yet printed, which Graphviz accepts.
        for (std::size_t i = 0; i < node.fields.size(); ++i)
            if (node.fields[i].mode == ModeLinked)
                out_ << "  " << id(node.fields[i].link.index) << " -> " << self << " [style=dotted, label=\""
                     << layout->fields[i].name << "\"];\n";
    }

    std::ostream& out_;
    const doc::Document& document_;
    std::set<int> clipRoots_;
};

} // namespace

int runDot(const Arguments& args, Io& io)
{
    const OpenedProject project = openProject(args.positional[0]);
    DotWriter(io.out, project.document).write();
    return 0;
}

} // namespace zf::zfproj
