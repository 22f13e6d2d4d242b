// Deleting, duplicating, copying and pasting nodes.

#include "project/text_format/graph_edits.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/graph_edits_support.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/subtree_text.h"
#include "project/text_format/time_notation.h"

namespace zf {

using namespace graph_edits_detail;

// ---- deleting ----

namespace {

// The single input that takes a deleted node's place: one child, of the node's own family.
const doc::Node* bypassInput(const doc::Node& n, const std::vector<InputSlot>& inputs)
{
    // The sole input must also be the node's first child, since that is the child handed back. The
    // pointer refers into the document and is not a copy. Both deletion and remove ask this
    // function, so the preview and the edit agree on which case applies.
    if (inputs.size() != 1 || inputs[0].child != 0)
        return nullptr;
    const doc::Node& child = n.children[0];
    return familyOf(child.typeId) == familyOf(n.typeId) ? &child : nullptr;
}

// Gathers the labels of a node and everything below it. Unlabelled nodes are left out, so an empty
// label never counts as a match when links, clips and fields are tested against the set.
std::set<std::string> subtreeLabels(const doc::Node& n)
{
    std::set<std::string> labels;
    const std::function<void(const doc::Node&)> walk = [&](const doc::Node& x) {
        if (!x.label.empty())
            labels.insert(x.label);
        for (const doc::Node& c : x.children)
            walk(c);
    };
    walk(n);
    return labels;
}

} // namespace

// Lists what remove would take away, without editing anything. An empty list means that the node's
// input would replace it and nothing else is lost. The tests here mirror those in remove, which
// also uses this list as its notes, so a change to one belongs in the other.
std::vector<std::string> GraphEdits::deletion(int item) const
{
    const doc::Node& n = node(item);
    if (bypassInput(n, inputsOf(item)))
        return {};
    std::vector<std::string> goes;
    const int size = doc::treeSize(n);
    // A node and its descendants occupy consecutive item numbers: item 4 with a tree of 3 nodes
    // covers 4, 5 and 6. Unlabelled nodes are shown by number and class.
    for (int i = item; i < item + size; ++i)
        goes.push_back(items_[static_cast<std::size_t>(i)]->label.empty()
                           ? "#" + std::to_string(i) + " " + layoutOf(items_[static_cast<std::size_t>(i)]->typeId).name
                           : items_[static_cast<std::size_t>(i)]->label);
    const std::set<std::string> labels = subtreeLabels(n);
    for (const doc::Link& l : graph().links)
        if (labels.count(l.source.label) || labels.count(l.target.label))
            goes.push_back("the link " + l.source.label + " -> " + l.target.label);
    for (std::size_t t = 0; t < compiled_.document.timeline.size(); ++t)
        for (const doc::Clip& c : compiled_.document.timeline[t].clips)
            if (labels.count(c.root.label))
                goes.push_back("the clip of " + c.root.label + " on track " + std::to_string(t + 1));
    // Item 0 is not a node that can hold such a link, so the scan starts at 1. Nodes inside the
    // subtree are skipped because they are already listed as going.
    for (std::size_t i = 1; i < items_.size(); ++i) {
        if (static_cast<int>(i) >= item && static_cast<int>(i) < item + size)
            continue;
        const doc::Node& other = *items_[i];
        for (std::size_t f = 0; f < other.fields.size(); ++f)
            if (other.fields[f].mode == ModeLinked && !other.fields[f].expression &&
                labels.count(other.fields[f].link.label) && !other.generated)
                goes.push_back("the link of " + nameOf(other) + "'s " + layoutOf(other.typeId).fields[f].name +
                               " (back to its default)");
    }
    return goes;
}

// Works in one of two ways. If bypassInput finds a replacement, the input's block is written over
// the node's. Otherwise the whole subtree goes, and with it the links, clips and linked fields
// that name a label inside it, which would otherwise point at nothing.
StructureChange GraphEdits::remove(int item)
{
    const doc::Node& n = node(item);
    const SourceBlock block = lines_.blockOf(n.pos);
    LineEdits edits;
    // The input's lines are copied out first, shifted from their own indentation to the node's,
    // because the node's block is removed further down.
    if (const doc::Node* input = bypassInput(n, inputsOf(item))) {
        // The input takes the node's place, its label and every use of it.
        std::vector<std::string> lines = lines_.blockLines(lines_.blockOf(input->pos), lines_.blockOf(input->pos).indent,
                                                           block.indent);
        // An unlabelled input inherits the label as a prefix to its first word: "blur" under a
        // node labelled "glow" becomes "glow: blur", and existing uses of "glow" still resolve. An
        // input with a label of its own keeps it, and the uses of the old label are renamed
        // instead.
        if (!n.label.empty() && input->label.empty()) {
            const std::vector<Token> tokens = lineTokens(lines.front());
            lines.front() = replaceToken(lines.front(), tokens[0], n.label + ": " + tokens[0].text);
        } else if (!n.label.empty()) {
            renameUses(n.label, input->label, edits);
        }
        edits.remove(block.file, block.first, block.last);
        edits.insert(block.file, block.first, lines);
        return done(edits, {nameOf(n) + " taken out, its input in its place"});
    }
    const std::set<std::string> labels = subtreeLabels(n);
    const auto removeLine = [&](SourcePos pos) {
        const SourcePlace p = lines_.placeOf(pos);
        edits.remove(p.file, p.line, p.line);
    };
    // Either end inside the subtree is enough for the link's line to go.
    for (const doc::Link& l : graph().links)
        if (labels.count(l.source.label) || labels.count(l.target.label))
            removeLine(l.pos);
    for (const doc::Track& t : compiled_.document.timeline)
        for (const doc::Clip& c : t.clips)
            if (labels.count(c.root.label))
                removeLine(c.pos);
    const int size = doc::treeSize(n);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        // Fields within the subtree vanish with its block, so they need no edit of their own.
        // Generated nodes are passed over as well.
        if ((static_cast<int>(i) >= item && static_cast<int>(i) < item + size) || items_[i]->generated)
            continue;
        for (std::size_t f = 0; f < items_[i]->fields.size(); ++f) {
            const doc::Field& field = items_[i]->fields[f];
            // Only the field is taken out, not the node holding it, and it falls back to its
            // default.
            if (field.mode == ModeLinked && !field.expression && labels.count(field.link.label))
                takeFieldOut(static_cast<int>(i), f, edits);
        }
    }
    // A root goes with the comment lines right above it and the blank line that set it apart.
    int first = block.first;
    // A parent of 0 marks a root. Nodes further down lose only their own block, so comments above
    // them stay.
    if (parentOf(item) == 0) {
        const auto commentOnly = [&](int line) {
            const std::string& text = lines_.line({block.file, line});
            return lineTokens(text).empty() && text.find('#') != std::string::npos;
        };
        while (first > 1 && commentOnly(first - 1))
            --first;
        if (first > 1 && lines_.line({block.file, first - 1}).empty())
            --first;
    }
    edits.remove(block.file, first, block.last);
    // The list is built as an argument, before done runs, so it still describes the document that
    // holds the node.
    return done(edits, deletion(item));
}

// ---- copies ----

StructureChange GraphEdits::duplicate(int item)
{
    const std::string text = copyText(item);
    return paste(text, item);
}

// Produces text that stands on its own: first a line for each outside value the node depends on,
// then the node's block moved to indentation 0.
std::string GraphEdits::copyText(int item) const
{
    const doc::Node& n = node(item);
    const SourceBlock block = lines_.blockOf(n.pos);
    const std::set<std::string> inside = subtreeLabels(n);
    // The values of the nodes outside the copy that its fields link to, directly or through
    // the nodes built for an expression.
    std::vector<std::string> outside;
    const std::function<void(const doc::Node&)> walk = [&](const doc::Node& x) {
        for (const doc::Field& f : x.fields) {
            if (f.mode != ModeLinked || f.link.label.empty())
                continue;
            // A generated target has no label worth recording, so its own fields are followed
            // instead until they reach nodes that were written by hand. Links to labels inside the
            // copy need no line, because their target travels along.
            const int target = doc::findItem(graph(), f.link.label);
            if (target != 0 && items_[static_cast<std::size_t>(target)]->generated)
                walk(*items_[static_cast<std::size_t>(target)]);
            else if (!inside.count(f.link.label))
                outside.push_back(outsideValueLine(f.link.label, constantOf(graph(), f.link.label)));
        }
        for (const doc::Node& c : x.children)
            walk(c);
    };
    walk(n);
    // Several fields may link to one outside node. Sorting brings equal lines together so that
    // unique can drop the repeats, and gives the text a stable order.
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    std::string text;
    for (const std::string& line : outside)
        text += line + "\n";
    for (const std::string& line : lines_.blockLines(block, block.indent, 0))
        text += line + "\n";
    return text;
}

// Inserts copied text as an input of a parent, or as a root near another item when the parent is
// 0. The two callbacks settle label clashes before any line is placed.
StructureChange GraphEdits::paste(std::string_view text, int near, int parent, std::size_t slot)
{
    std::vector<std::string> taken;
    PastedNodes pasted = preparePaste(text, [&](const std::string& label) {
        // Labels handed out earlier in this paste count as used too. They are not in the graph
        // yet, so without that list two pasted nodes could receive the same one.
        return doc::findItem(graph(), label) != 0 || std::find(taken.begin(), taken.end(), label) != taken.end();
    }, [&](const std::string& label) {
        std::string free = freeLabel(label, taken);
        taken.push_back(free);
        return free;
    });
    if (pasted.lines.empty())
        refuse("the text holds no node to paste");
    LineEdits edits;
    if (parent != 0) {
        if (pasted.roots != 1)
            refuse("an input takes one node, the text holds " + std::to_string(pasted.roots));
        // A slot past the end is cut back to the number of children: slot 9 on a parent with 2
        // children appends at index 2. The links are then shifted from that same index, in the
        // same set of edits.
        const std::size_t child = std::min(slot, node(parent).children.size());
        const SourcePlace at = childInsertPlace(parent, child);
        shiftLinks(parent, child, 1, edits);
        std::vector<std::string> lines;
        // Empty lines stay empty instead of gaining trailing spaces.
        for (const std::string& l : pasted.lines)
            lines.push_back(l.empty() ? l : spaces(childIndent(parent)) + l);
        edits.insert(at.file, at.line, lines);
    } else {
        insertAsRoot(near, pasted.lines, edits);
    }
    return done(edits, pasted.notes);
}

} // namespace zf
