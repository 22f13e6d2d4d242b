#pragma once
// What the graph view shows of a project: every node a box (its title, its family, where it
// stands), the wires into its input slots (children, then links, in the loader's order), the
// wires of fields that read another node's value, and the clips that play each root. Boxes
// are placed by the automatic layout (graph_layout.h) unless the author moved them: those
// places are kept by a key that survives edits elsewhere (the node's label, or the path to it
// from the nearest labelled node or root) in a side file beside the source.
//
// The layout is worked out again only when the structure changes (nodes, children, links,
// labels), not when a value does.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "graph/type_ids.h"
#include "project/text_format/project_document.h"
#include "studio/graph_layout.h"
#include "studio/graph_places.h"

namespace zf {

struct GraphSceneNode {
    int item = 0;
    std::string key;   // where its place is kept
    std::string title; // its label, or "#N Class"
    std::string className;
    Family family = Family::Value;
    bool generated = false;        // built from an expression
    std::vector<std::string> clips; // "track 1: @1 to @3", for a root that clips play
    GraphPoint at;                  // top-left
    float width = 0, height = 0;
    bool pinned = false;
    std::size_t inputs = 0; // children and links into it: its filled slots
};

struct GraphWire {
    enum Kind { Input, Link, Field };
    Kind kind = Input;
    int from = 0, to = 0;   // items: `from` feeds `to`
    std::size_t slot = 0;   // the input slot of `to` (Input, Link) or its field (Field)
};

// Box sizes: every box is as wide as its title needs (within limits); boxes of the families
// with pictures (bitmaps, render operators) are taller, for the thumbnail.
inline constexpr float graphBoxHeight = 34;
inline constexpr float graphThumbnailHeight = 56;

class GraphScene {
public:
    // The places file beside a source: "DIR/NAME.zfp" keeps them in "DIR/NAME.zfp.places".
    static std::string placesPathFor(const std::string& sourcePath);

    // Reads the places file (a missing one is none; a damaged line is skipped and said in
    // problems()).
    explicit GraphScene(std::string placesPath = {});

    // Takes the document as it is now: nodes, wires and clips again; the layout again when the
    // structure changed.
    void update(const doc::Document& document);

    const std::vector<GraphSceneNode>& nodes() const { return nodes_; }
    const std::vector<GraphWire>& wires() const { return wires_; }
    // The node of an item, or nullptr.
    const GraphSceneNode* nodeOf(int item) const;
    GraphBox bounds() const;
    // How many times the layout was worked out (for the tests and the status line).
    int layouts() const { return layouts_; }
    double lastLayoutMs() const { return lastLayoutMs_; }

    // The author moved a node: it stays there, and the places file is written (whole or not
    // at all). Throws what writing throws.
    void pin(int item, GraphPoint at);
    // Every node back to the automatic layout.
    void unpinAll();
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void layOut();
    void save() const;

    std::string placesPath_;
    GraphPlaces places_;
    std::vector<std::string> problems_;
    std::vector<GraphSceneNode> nodes_; // item i at index i - 1
    std::vector<GraphWire> wires_;
    std::vector<std::vector<int>> inputs_; // tree children by node index
    std::vector<int> roots_;
    std::string structure_;
    int layouts_ = 0;
    double lastLayoutMs_ = 0;
};

} // namespace zf
