/*
 * Turns a document's item table into boxes and wires for the graph view and keeps the author's
 * moved positions on disk. An update rebuilds nodes, wires and inputs, and describes the structure
 * as a string; a new layout runs only when that string differs or none has run yet. Pins are
 * stored by node key, not item number, so they can outlast renumbering. Pinning and unpinning save
 * first and then lay out directly, since pins are not part of the structure string. Wires hold
 * item numbers counted from 1, while the layout's indices count from 0.
 */
#include "studio/graph_scene.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "files/whole_file.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_numbers.h"

namespace zf {

namespace {

// Widths are estimated from character counts, not measured text. A 20-character title gives 7 * 20
// + 16 = 156, 9 characters give 79, raised to 84, and 30 give 226, cut to 220.
constexpr float characterWidth = 7;
constexpr float minimumWidth = 84, maximumWidth = 220;

std::string classNameOf(int typeId)
{
    const TypeInfo* type = findType(typeId);
    return type ? type->name : "#" + std::to_string(typeId);
}

bool showsPicture(Family f) { return f == Family::Bitmap || f == Family::Render; }

// Binary mode hands line breaks over unchanged. A file that cannot be opened yields empty text,
// which readGraphPlaces reports as a missing header.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::string GraphScene::placesPathFor(const std::string& sourcePath) { return sourcePath + ".places"; }

// An empty path means places live in memory only, and save honours that too. A file that does not
// exist yet is no problem to report.
GraphScene::GraphScene(std::string placesPath) : placesPath_(std::move(placesPath))
{
    if (placesPath_.empty() || !std::filesystem::exists(placesPath_))
        return;
    ReadPlaces read = readGraphPlaces(readText(placesPath_));
    places_ = std::move(read.places);
    for (const std::string& p : read.problems)
        problems_.push_back(placesPath_ + " " + p);
}

void GraphScene::update(const doc::Document& document)
{
    // Slot 0 of the table is not an item, so item i lives at index i - 1 in nodes and inputs,
    // while keys is indexed by item directly.
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    const std::size_t count = items.size() - 1;
    std::vector<GraphSceneNode> nodes(count);
    std::vector<std::vector<int>> inputs(count);
    std::vector<int> roots;
    std::vector<GraphWire> wires;
    std::string structure;

    // Keys and the tree, walking each root's tree in item order.
    std::vector<std::string> keys(items.size());
    int rootIndex = 0;
    for (int item = 1; static_cast<std::size_t>(item) < items.size();) {
        // Numbers the nodes depth first, which must match the order of the item table. Each call
        // returns the first number after its subtree: a root at 1 with two leaf children gives
        // them 2 and 3 and returns 4, the next root. An unlabelled node's key is its parent's key
        // plus its slot, such as "root 0/1"; under a parent labelled Sky it is "Sky/1", so
        // relabelling a node also changes the keys of unlabelled nodes below it.
        const std::function<int(const doc::Node&, int, const std::string&)> walk = [&](const doc::Node& n, int at,
                                                                                       const std::string& key) {
            keys[static_cast<std::size_t>(at)] = n.label.empty() ? key : n.label;
            int child = at + 1;
            for (std::size_t c = 0; c < n.children.size(); ++c) {
                inputs[static_cast<std::size_t>(at - 1)].push_back(child - 1);
                wires.push_back({GraphWire::Input, child, at, c});
                child = walk(n.children[c], child, keys[static_cast<std::size_t>(at)] + "/" + std::to_string(c));
            }
            return child;
        };
        roots.push_back(item - 1);
        item = walk(*items[static_cast<std::size_t>(item)], item, "root " + std::to_string(rootIndex++));
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        const doc::Node& n = *items[i];
        GraphSceneNode& s = nodes[i - 1];
        s.item = static_cast<int>(i);
        s.key = keys[i];
        s.className = classNameOf(n.typeId);
        s.title = n.label.empty() ? "#" + std::to_string(i) + " " + s.className : n.label;
        s.family = familyOf(n.typeId);
        s.generated = n.generated;
        const float titleWidth = characterWidth * static_cast<float>(std::max(s.title.size(), s.className.size() + 2)) + 16;
        s.width = std::clamp(titleWidth, minimumWidth, maximumWidth);
        s.height = graphBoxHeight + (showsPicture(s.family) ? graphThumbnailHeight : 0);
        // What the layout depends on must enter this string, or a change would leave old positions
        // standing. Box sizes are covered through the key, the type and the item order.
        structure += s.key + ":" + std::to_string(n.typeId) + ":" + std::to_string(n.children.size()) + ";";
        for (std::size_t f = 0; f < n.fields.size(); ++f)
            if (n.fields[f].mode == ModeLinked && n.fields[f].link.index > 0) {
                wires.push_back({GraphWire::Field, n.fields[f].link.index, static_cast<int>(i), f});
                structure += "f" + std::to_string(f) + ">" + std::to_string(n.fields[f].link.index) + ";";
            }
    }
    // Links are inserted among the target's inputs as the loader inserts them.
    std::vector<std::size_t> inputCount(items.size(), 0);
    // Counted before any link is added, so that a link's position can be clamped to the slots its
    // target has.
    for (const GraphWire& w : wires)
        if (w.kind == GraphWire::Input)
            ++inputCount[static_cast<std::size_t>(w.to)];
    for (const doc::Link& l : document.graph.links) {
        if (l.target.index <= 0 || static_cast<std::size_t>(l.target.index) >= items.size() || l.source.index <= 0)
            continue;
        std::size_t& n = inputCount[static_cast<std::size_t>(l.target.index)];
        // A negative position becomes 0 and one past the end appends. With inputs in slots 0 and
        // 1, a link at position 1 takes slot 1 and the old slot 1 becomes 2; the next link then
        // sees three inputs, so the order of the links matters.
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(l.position, 0)), n);
        // The inputs at or after that slot move one on.
        for (GraphWire& w : wires)
            if ((w.kind == GraphWire::Input || w.kind == GraphWire::Link) && w.to == l.target.index && w.slot >= at)
                ++w.slot;
        wires.push_back({GraphWire::Link, l.source.index, l.target.index, at});
        ++n;
        structure += "l" + std::to_string(l.source.index) + ">" + std::to_string(l.target.index) + "@" +
                     std::to_string(at) + ";";
    }
    for (std::size_t t = 0; t < document.timeline.size(); ++t)
        for (const doc::Clip& c : document.timeline[t].clips)
            if (c.root.index > 0 && static_cast<std::size_t>(c.root.index) < items.size())
                nodes[static_cast<std::size_t>(c.root.index - 1)].clips.push_back(
                    "track " + std::to_string(t + 1) + ": " + formatClipTime(c.start) + " s to " +
                    formatClipTime(c.end) + " s");

    for (const GraphWire& w : wires)
        if (w.kind != GraphWire::Field)
            ++nodes[static_cast<std::size_t>(w.to - 1)].inputs;
    // The old places carry over; a new layout only when the structure changed.
    for (GraphSceneNode& s : nodes)
        if (const GraphSceneNode* old = nodeOf(s.item); old && old->key == s.key)
            s.at = old->at;
    // The swap waits until here because nodeOf, used just above, still reads the old nodes. It
    // must also come before layOut, which works from these members.
    nodes_ = std::move(nodes);
    wires_ = std::move(wires);
    inputs_ = std::move(inputs);
    roots_ = std::move(roots);
    // The layout count makes the first update lay out even when an empty graph leaves the string
    // empty.
    if (structure != structure_ || layouts_ == 0) {
        structure_ = std::move(structure);
        layOut();
    }
}

void GraphScene::layOut()
{
    const auto started = std::chrono::steady_clock::now();
    LayoutInput input;
    input.gapX = 18;
    input.gapY = 36;
    input.roots = roots_;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        LayoutNode n;
        n.width = nodes_[i].width;
        n.height = nodes_[i].height;
        n.inputs = inputs_[i];
        if (const auto it = places_.find(nodes_[i].key); it != places_.end())
            n.pinned = it->second;
        input.nodes.push_back(std::move(n));
    }
    // Input wires are left out because the layout already gets them as each node's inputs. A link
    // naming an item beyond the table is ignored there.
    for (const GraphWire& w : wires_)
        if (w.kind != GraphWire::Input)
            input.links.push_back({w.from - 1, w.to - 1});
    const LayoutResult result = layoutGraph(input);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i].at = result.positions[i];
        nodes_[i].pinned = input.nodes[i].pinned.has_value();
    }
    ++layouts_;
    // The time includes building the layout's input, not just layoutGraph.
    lastLayoutMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The pointer goes stale at the next update, which replaces the nodes.
const GraphSceneNode* GraphScene::nodeOf(int item) const
{
    if (item <= 0 || static_cast<std::size_t>(item) > nodes_.size())
        return nullptr;
    return &nodes_[static_cast<std::size_t>(item - 1)];
}

GraphBox GraphScene::bounds() const
{
    if (nodes_.empty())
        return {};
    GraphBox box{nodes_[0].at.x, nodes_[0].at.y, nodes_[0].at.x, nodes_[0].at.y};
    for (const GraphSceneNode& n : nodes_) {
        box.x0 = std::min(box.x0, n.at.x);
        box.y0 = std::min(box.y0, n.at.y);
        box.x1 = std::max(box.x1, n.at.x + n.width);
        box.y1 = std::max(box.y1, n.at.y + n.height);
    }
    return box;
}

// The place is recorded under the node's key before layOut, which looks pins up there. Nodes
// outside this subtree may move too, since unpinned groups shift right to stay clear of pinned
// boxes.
void GraphScene::pin(int item, GraphPoint at)
{
    if (item <= 0 || static_cast<std::size_t>(item) > nodes_.size())
        return;
    GraphSceneNode& n = nodes_[static_cast<std::size_t>(item - 1)];
    places_[n.key] = at;
    n.at = at;
    n.pinned = true;
    save();
    // The unpinned nodes under it follow it.
    layOut();
}

// This also drops places whose keys match no node in the current graph.
void GraphScene::unpinAll()
{
    places_.clear();
    save();
    layOut();
}

// Writes the whole map, so a place whose node has gone from the graph stays in the file and
// applies again if its key returns.
void GraphScene::save() const
{
    if (!placesPath_.empty())
        writeWholeFile(placesPath_, printGraphPlaces(places_));
}

} // namespace zf
