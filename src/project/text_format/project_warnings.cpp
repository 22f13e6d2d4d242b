/*
 * Looks for parts of a project that are well formed but have no effect or an unexpected one, such
 * as clips that do not play, nodes that nothing uses and sizes that give an empty picture. Each
 * check reads the document and appends to a shared list, which projectWarnings finally sorts by
 * source position. References are followed by item index, so labels have to be resolved
 * beforehand. Links, inputs and reachability are checked in the main graph, while sizes and layer
 * placement are checked in the loading screen too.
 */
#include "project/text_format/project_warnings.h"

#include "project/input_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "graph/blob_reader.h"
#include "graph/demo_context.h"
#include "graph/type_ids.h"
#include "project/factory.h"
#include "project/text_format/vocabulary.h"
#include "render/render_target.h"

namespace zf {

namespace {

// Gives a step count as text for a message. %g drops trailing zeros, so 1536 steps of 1/1024 read
// as 1.5.
std::string seconds(std::int32_t steps)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(fixed24Value(steps)));
    return text;
}

// A Canvas labelled pic reads as "'pic' (Canvas)", one without a label as "Canvas", and a type
// that is not found as "node".
std::string nameOf(const doc::Node& node)
{
    const TypeInfo* type = findType(node.typeId);
    const std::string cls = type ? type->name : "node";
    return node.label.empty() ? cls : "'" + node.label + "' (" + cls + ")";
}

void checkClips(const doc::Document& document, Diagnostics& out)
{
    for (const doc::Track& track : document.timeline) {
        for (std::size_t i = 0; i < track.clips.size(); ++i) {
            const doc::Clip& clip = track.clips[i];
            if (clip.end == clip.start) {
                out.push_back({clip.pos, "this clip never plays: it is empty (from " + seconds(clip.start) + " to " +
                                             seconds(clip.end) + " s)"});
                continue;
            }
            if (clip.end < clip.start) {
                out.push_back({clip.pos, "this clip never plays: it ends (" + seconds(clip.end) + " s) before it starts (" +
                                             seconds(clip.start) + " s)"});
                continue; // nor can it be hidden
            }
            // A track plays its first clip that covers a time: a later one is hidden there.
            for (std::size_t j = 0; j < i; ++j) {
                const doc::Clip& earlier = track.clips[j];
                // Clips cover their start but not their end, so 0 to 4 and 4 to 8 do not overlap,
                // while 0 to 4 and 2 to 6 are reported as hidden from 2 to 4. The first test
                // leaves out earlier clips that are empty or reversed, since they hide nothing.
                // Each earlier clip that overlaps gives a warning of its own.
                if (earlier.end > earlier.start && clip.start < earlier.end && earlier.start < clip.end)
                    out.push_back({clip.pos, "this clip overlaps the one on line " + std::to_string(earlier.pos.line) +
                                                 " of its track, which hides it from " +
                                                 seconds(std::max(clip.start, earlier.start)) + " to " +
                                                 seconds(std::min(clip.end, earlier.end)) + " s"});
            }
        }
    }
}

// Only render nodes draw on the screen: a clip of a bitmap, mesh, spline or scene shows
// nothing (values and arrays as clip roots only take the clip's time, which may be meant).
void checkClipRootsDraw(const doc::Document& document, Diagnostics& out)
{
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    for (const doc::Track& track : document.timeline)
        for (const doc::Clip& clip : track.clips) {
            const int index = clip.root.index;
            // Entry 0 of the table is null and an unresolved root has index 0, so this test must
            // come before the table is read.
            if (index <= 0 || index >= static_cast<int>(items.size()))
                continue;
            const doc::Node& root = *items[static_cast<std::size_t>(index)];
            const Family family = familyOf(root.typeId);
            if (family == Family::Render || family == Family::Value)
                continue;
            // Render and Value have left the loop above, so the last text serves meshes and
            // splines.
            const std::string fix = family == Family::Scene
                                        ? "put it under a SceneToRender (with a Camera) and play that"
                                        : family == Family::Bitmap ? "play a render node that shows it: a Layer2D of a "
                                                                     "BitmapToRender in a RenderMerge"
                                                                   : "play a render node whose scene draws it";
            out.push_back({clip.pos, "this clip plays " + nameOf(root) +
                                         ", which draws nothing on the screen (only render nodes do): " + fix});
        }
}

// The music's samples reach only the array the settings bind as the spectrum: an ArrayConstant
// read by an ArrayFFT without that binding stays silent.
void checkSilentSpectrum(const doc::Document& document, Diagnostics& out)
{
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    // The spectrum is taken to be the last of the setting words, and bindings are matched to words
    // by position. A new word added after it would move this check to the wrong binding.
    const std::size_t spectrumBinding = settingWords.size() - 1;
    // With too few bindings this is 0, which matches no array because items count from 1.
    const int bound = document.settings.size() > spectrumBinding ? document.settings[spectrumBinding].node.index : 0;
    std::set<const doc::Node*> warned;
    const auto check = [&](const doc::Node* input, const doc::Node& fft) {
        // The type is tested first, so only arrays enter the set. The insertion then fails on a
        // second visit, which keeps an array read by two ArrayFFT nodes to one warning.
        if (input->typeId != int(TypeId::ArrayConstant) || !warned.insert(input).second)
            return;
        // The item index is found by comparing addresses. This works because the table and the
        // child lists refer to the same node objects, so check must be given nodes of this
        // document and not copies.
        const auto at = std::find(items.begin(), items.end(), input);
        if (at - items.begin() == bound)
            return;
        out.push_back({input->pos, nameOf(*input) + " is read by " + nameOf(fft) +
                                       ", but the music's samples go only to the array the settings bind as "
                                       "the spectrum: bind it (settings: spectrum = " +
                                       (input->label.empty() ? "LABEL" : input->label) + ") or it stays silent"});
    };
    for (std::size_t i = 1; i < items.size(); ++i) {
        const doc::Node& node = *items[i];
        if (node.typeId != int(TypeId::ArrayFFT))
            continue;
        // A node gets inputs in two ways, from the nodes nested under it and from the link table,
        // so both are searched.
        for (const doc::Node& child : node.children)
            check(&child, node);
        for (const doc::Link& link : document.graph.links)
            if (link.target.index == static_cast<int>(i) && link.source.index > 0 &&
                link.source.index < static_cast<int>(items.size()))
                check(items[static_cast<std::size_t>(link.source.index)], node);
    }
}

// An expression's numbers are kept in the blob's steps of 1/1024: one that becomes 0, or moves
// by more than 1 %, does not do what the expression says.
std::string steppedNumberProblem(const doc::SteppedNumber& n)
{
    const double kept = n.steps / 1024.0;
    // The tolerance is relative to the number meant. 0.3 is kept as 307/1024, less than 0.1 % off,
    // and passes; 0.01 is kept as 10/1024, about 2.3 % off, and is reported. Zero steps skip the
    // tolerance and go on to a message.
    if (n.steps != 0 && std::abs(kept - n.meant) <= 0.01 * std::abs(n.meant))
        return "";
    char text[200];
    const char* steps = "in the blob's steps of 1/1024";
    // Divisions are worded by their divisor, since the reciprocal does not appear in the source.
    // Dividing by 300 is kept as 3/1024, which really divides by 341.333. The case of zero steps
    // has to come first because the next one divides by the step count.
    if (n.divisor != 0 && n.steps == 0)
        std::snprintf(text, sizeof text, "dividing by %g multiplies by 0 %s: the result is always 0", n.divisor, steps);
    else if (n.divisor != 0)
        std::snprintf(text, sizeof text, "dividing by %g multiplies by %d/1024 %s: it divides by %g", n.divisor, n.steps,
                      steps, 1024.0 / n.steps);
    else if (n.steps == 0)
        std::snprintf(text, sizeof text, "%g is 0 %s", n.meant, steps);
    else
        std::snprintf(text, sizeof text, "%g is kept as %g (%d/1024) %s, %.2g %% off", n.meant, kept, n.steps, steps,
                      100 * std::abs(kept - n.meant) / std::abs(n.meant));
    return text;
}

void checkSteppedNumbers(const doc::Document& document, Diagnostics& out)
{
    for (const doc::SteppedNumber& n : document.steppedNumbers)
        if (const std::string problem = steppedNumberProblem(n); !problem.empty())
            out.push_back({n.pos, problem});
}

// Fields whose constant value makes the node's result empty.
struct MinimumRule {
    TypeId type;
    // Looked up by name in the class's layout; a rule whose name is not found there is skipped
    // without a message.
    const char* field;
    double minimum; // every component must reach it
};

// The limit of 1/1024 for a layer is the smallest positive step, so that rule asks for anything
// above zero. A class with two limited fields has one entry for each.
constexpr MinimumRule minimumRules[] = {
    {TypeId::ArrayConstant, "size", 1},          {TypeId::ArrayFIFO, "size", 1},
    {TypeId::Canvas, "width", 1},                {TypeId::Canvas, "height", 1},
    {TypeId::CanvasSize, "width", 1},            {TypeId::CanvasSize, "height", 1},
    {TypeId::Layer2D, "size", 1.0 / 1024},       {TypeId::SceneMultiply, "instanceCount", 1},
    {TypeId::SceneDustParticles, "particleCount", 1}, {TypeId::Torus, "segments", 1},
    {TypeId::Plane, "segments", 2},              {TypeId::Cube, "segments", 2},
    {TypeId::Text, "fontSize", 1},
};

// Picture sides the loader takes but no render target or texture of ours can show.
struct MaximumRule {
    TypeId type;
    const char* field;
};

constexpr MaximumRule pictureSideRules[] = {
    {TypeId::Canvas, "width"}, {TypeId::Canvas, "height"}, {TypeId::CanvasSize, "width"}, {TypeId::CanvasSize, "height"},
};

double componentValue(const LayoutField& field, std::int32_t number)
{
    // Int32 fields hold plain integers whatever their shape says. A stored 1024 is therefore 1 in
    // a fixed-point field and 1024 in an Int32 field.
    const bool real = field.kind != BlobField::Int32 && field.shape.number == NumberKind::Fixed;
    return real ? fixed24Value(number) : number;
}

void checkSizes(const doc::Node& node, const ClassLayout& layout, Diagnostics& out)
{
    for (const MinimumRule& rule : minimumRules) {
        if (int(rule.type) != node.typeId)
            continue;
        // The index found in the layout is used for the node's fields as well, which relies on a
        // node having one field per layout entry, in the same order.
        const int index = layout.findField(rule.field);
        if (index < 0)
            continue;
        const LayoutField& entry = layout.fields[static_cast<std::size_t>(index)];
        const doc::Field& field = node.fields[static_cast<std::size_t>(index)];
        // An Int32 field counts as constant without a look at its mode. Animated and linked
        // parameters are left out, because their stored numbers do not tell which values will be
        // used.
        const bool constant = entry.kind == BlobField::Int32 || field.mode == ModeConstant;
        if (!constant)
            continue;
        for (std::int32_t n : field.numbers)
            if (componentValue(entry, n) < rule.minimum) {
                // A field whose line is 0 has no place of its own in the source, so the warning
                // points at the node instead.
                out.push_back({field.pos.line ? field.pos : node.pos,
                               nameOf(node) + ": '" + rule.field + "' makes an empty result (it needs at least " +
                                   (rule.minimum < 1 ? std::string("a positive value") : std::to_string(int(rule.minimum))) +
                                   ")"});
                // One component that is too small is enough, so a size with two bad components
                // gives a single warning.
                break;
            }
    }
    for (const MaximumRule& rule : pictureSideRules) {
        const int index = int(rule.type) == node.typeId ? layout.findField(rule.field) : -1;
        if (index < 0)
            continue;
        const doc::Field& field = node.fields[static_cast<std::size_t>(index)];
        // The stored number is compared without the conversion that the minimum rules apply, so an
        // entry added to this table must name a field of whole numbers.
        for (std::int32_t n : field.numbers)
            if (n > maxTargetSide) {
                out.push_back({field.pos.line ? field.pos : node.pos,
                               nameOf(node) + ": '" + rule.field + "' " + std::to_string(n) +
                                   " is more than a picture can be drawn at (" + std::to_string(maxTargetSide) +
                                   " a side), and costs its memory for nothing"});
                break;
            }
    }
}

// A layer's position keeps it off the screen (-0.5 to 0.5 both ways, the layer's size
// around it) at every key: all of its values for one axis lie beyond an edge.
void checkLayerPlacement(const doc::Node& node, const ClassLayout& layout, Diagnostics& out)
{
    if (node.typeId != int(TypeId::Layer2D))
        return;
    const int positionIndex = layout.findField("position"), sizeIndex = layout.findField("size");
    if (positionIndex < 0 || sizeIndex < 0)
        return;
    const doc::Field& size = node.fields[static_cast<std::size_t>(sizeIndex)];
    const doc::Field& position = node.fields[static_cast<std::size_t>(positionIndex)];
    // The edge depends on the layer's size, so a size that is not constant gives nothing to
    // compare with. A linked position has no values here to test.
    if (size.mode != ModeConstant || position.mode == ModeLinked)
        return;
    // Only x and y can move a layer off the screen, so further components are not looked at.
    for (std::size_t axis = 0; axis < 2 && axis < size.numbers.size(); ++axis) {
        // Layers of width 1 fit the screen; a wider one reaches further (half its size).
        const double reach = 0.5 + std::abs(fixed24Value(size.numbers[axis])) / 2;
        std::vector<double> values;
        if (position.mode == ModeConstant && axis < position.numbers.size())
            values.push_back(fixed24Value(position.numbers[axis]));
        else if (position.mode == ModeAnimated && axis < position.curves.size())
            for (const doc::Key& key : position.curves[axis].keys)
                values.push_back(fixed24Value(key.value));
        // The test for an empty list matters because all_of is true for no values, and a curve
        // without keys would be reported. With a size of 1 the reach is 1: keys at 1.2 and 1.5
        // give a warning, while 1.2 and 0.4 do not. A layer that just touches the edge counts as
        // off the screen.
        if (!values.empty() && std::all_of(values.begin(), values.end(), [&](double v) { return std::abs(v) >= reach; })) {
            // to_string writes six decimals, and the first four characters are enough for the
            // message: a reach of 1.5 shows as 1.50.
            out.push_back({position.pos.line ? position.pos : node.pos,
                           nameOf(node) + " is off the screen at every key of its position (" +
                               std::string(axis == 0 ? "x" : "y") + " beyond +-" + std::to_string(reach).substr(0, 4) + ")"});
            // Being off along one axis hides the layer, so y is not tested once x has been
            // reported.
            return;
        }
    }
}

int subtreeSize(const doc::Node& node)
{
    // The node itself counts, so a leaf gives 1. checkReachable steps from root to root by this
    // sum, which therefore has to agree with the numbering of forEachNode.
    int count = 1;
    for (const doc::Node& child : node.children)
        count += subtreeSize(child);
    return count;
}

// Top-level nodes that no clip, link, parameter link, setting binding or other node uses.
void checkReachable(const doc::Document& document, Diagnostics& out)
{
    // References are remembered both by label and by index, since a document read from a blob may
    // have indices alone. An unresolved 0 among the indices does no harm, as roots start at 1.
    std::set<std::string> used;
    std::set<int> usedIndices;
    const auto use = [&](const doc::Ref& ref) {
        if (!ref.label.empty())
            used.insert(ref.label);
        usedIndices.insert(ref.index);
    };
    for (const doc::Track& track : document.timeline)
        for (const doc::Clip& clip : track.clips)
            use(clip.root);
    for (const doc::Binding& binding : document.settings)
        use(binding.node);
    // Both ends of a link count as used, so a root that is merely the target of a link is not
    // reported.
    for (const doc::Link& link : document.graph.links) {
        use(link.source);
        use(link.target);
    }
    // Parameter links are collected from nested nodes as well as from roots. Those of the loading
    // screen are left out because their indices count that section's items.
    doc::forEachNode(document.graph, [&](const doc::Node& node, int) {
        for (const doc::Field& field : node.fields)
            if (field.mode == ModeLinked)
                use(field.link);
    });
    // If the first root's tree holds three nodes, the second root is item 4. Nested nodes are not
    // tested, since each is already an input of its parent.
    int index = 1;
    for (const doc::Node& root : document.graph.roots) {
        const bool reached = (!root.label.empty() && used.count(root.label)) || usedIndices.count(index);
        if (!reached)
            out.push_back({root.pos, nameOf(root) + " is reached by nothing: no clip plays it, no link or binding "
                                                    "names it, and it is no node's input"});
        // The next root's index comes after this root's whole subtree.
        index += subtreeSize(root);
    }
}

// Classes registered as taking no inputs ignore whatever is connected to them: children
// written under them and link-table edges into them change nothing.
bool takesNoInputs(int typeId) { return std::string_view(operatorClasses().inputs(typeId)) == "none"; }

void checkIgnoredInputs(const doc::Document& document, Diagnostics& out)
{
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    doc::forEachNode(document.graph, [&](const doc::Node& node, int) {
        // One warning at the first child stands for all the nodes under this one.
        if (!node.children.empty() && takesNoInputs(node.typeId))
            out.push_back({node.children.front().pos, nameOf(node) + " takes no inputs: the nodes under it change nothing"});
    });
    for (const doc::Link& link : document.graph.links) {
        const int target = link.target.index;
        // The range is tested before the table is read, because an unresolved target of 0 would
        // reach the null entry.
        if (target > 0 && target < static_cast<int>(items.size()) && takesNoInputs(items[static_cast<std::size_t>(target)]->typeId))
            out.push_back({link.pos, "this link gives " + nameOf(*items[static_cast<std::size_t>(target)]) +
                                         " an input, but it takes none: the link changes nothing"});
    }
}

const char* familyWord(Family f)
{
    // Without a default case, a compiler can point out a family that was added without a word
    // here. The empty text after the switch covers values outside the enum.
    switch (f) {
    case Family::Value: return "a value";
    case Family::Bitmap: return "a bitmap";
    case Family::Mesh: return "a mesh";
    case Family::Spline: return "a spline";
    case Family::Render: return "a render operator";
    case Family::Scene: return "a scene node";
    }
    return "";
}

// An input of a family its class's own words do not name for that slot: the class takes it as
// no input at all. Inputs are counted as the loader puts them: the children, then the links
// inserted at their positions.
void checkInputFamilies(const doc::Document& document, Diagnostics& out)
{
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    // An input is kept as the item that feeds it and the place to report, which is the child's own
    // position or that of the link.
    struct Input {
        int item;
        SourcePos pos;
    };
    // Indexed by item number like the table, with entry 0 left empty.
    std::vector<std::vector<Input>> inputs(items.size());
    doc::forEachNode(document.graph, [&](const doc::Node& node, int item) {
        // The first child follows its parent directly, and each later one comes after the whole
        // tree of the child before it. If item 5 has two children and the first has a tree of
        // three nodes, they are items 6 and 9.
        int child = item + 1;
        for (const doc::Node& c : node.children) {
            inputs[static_cast<std::size_t>(item)].push_back({child, c.pos});
            child += doc::treeSize(c);
        }
    });
    // This has to run after the children are all in place, since a link's position counts them.
    for (const doc::Link& link : document.graph.links) {
        const int target = link.target.index, source = link.source.index;
        if (target <= 0 || source <= 0 || target >= static_cast<int>(items.size()) || source >= static_cast<int>(items.size()))
            continue;
        std::vector<Input>& list = inputs[static_cast<std::size_t>(target)];
        // A position below 0 is taken as 0 and one past the end as the end, so position 10 on a
        // node with two inputs appends a third.
        const auto at = std::min(static_cast<std::size_t>(std::max(link.position, 0)), list.size());
        // Each insertion moves the later inputs along, so the order of the links matters. With
        // children A and B, a link L at 1 gives A, L, B, and a following link M at 1 gives A, M,
        // L, B.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), {source, link.pos});
    }
    for (std::size_t item = 1; item < items.size(); ++item) {
        const doc::Node& node = *items[item];
        for (std::size_t slot = 0; slot < inputs[item].size(); ++slot) {
            // An empty answer means there is no family to hold this slot to, so whatever is
            // connected there passes.
            const std::optional<Family> wanted = inputFamily(node.typeId, slot);
            const doc::Node& input = *items[static_cast<std::size_t>(inputs[item][slot].item)];
            const Family given = familyOf(input.typeId);
            if (!wanted || *wanted == given || (given == Family::Value && *wanted == Family::Value))
                continue;
            out.push_back({inputs[item][slot].pos, "input " + std::to_string(slot) + " of " + nameOf(node) + " is " +
                                                       familyWord(given) + " (" + nameOf(input) + "), but it takes " +
                                                       operatorClasses().inputs(node.typeId) + ": it is ignored"});
        }
    }
}

} // namespace

// Runs the input check alone, for callers that do not need the other warnings. The result is in
// order of item and slot, not sorted by source position.
Diagnostics inputFamilyProblems(const doc::Document& document)
{
    Diagnostics out;
    checkInputFamilies(document, out);
    return out;
}

Diagnostics projectWarnings(const doc::Document& document, const OperatorCatalog& catalog)
{
    Diagnostics out;
    checkClips(document, out);
    checkReachable(document, out);
    checkIgnoredInputs(document, out);
    checkInputFamilies(document, out);
    checkClipRootsDraw(document, out);
    checkSilentSpectrum(document, out);
    checkSteppedNumbers(document, out);
    const auto visit = [&](const doc::Node& node, int) {
        // A class without a layout in the catalog is skipped, as its fields cannot be looked up by
        // name.
        if (const ClassLayout* layout = catalog.layout(node.typeId)) {
            checkSizes(node, *layout, out);
            checkLayerPlacement(node, *layout, out);
        }
    };
    doc::forEachNode(document.graph, visit);
    // These two checks look at one node and its layout and follow no indices, so they work on the
    // loading screen despite its separate numbering.
    if (document.loadingScreen)
        doc::forEachNode(*document.loadingScreen, visit);
    // Puts the warnings in reading order, by line and then column. The sort is stable, so several
    // warnings at one position stay in the order in which the checks above ran.
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.pos.line != b.pos.line ? a.pos.line < b.pos.line : a.pos.column < b.pos.column;
    });
    return out;
}

} // namespace zf
