/*
 * Turns structural edits of a node graph into changes of whole source lines. The constructor
 * numbers the nodes in tree order and records the parent of each; the edits take those item
 * numbers, check them through node(), find the lines involved through lines_ and queue changes in
 * a local LineEdits. done() then applies the queue to the texts and hands back the result, while
 * the object itself stays as it was. Line numbers and items therefore describe the texts before
 * the edit, so a following edit needs a GraphEdits built from the newly compiled project. Requests
 * that cannot be met leave through refuse(), before any text is returned.
 */
#include "project/text_format/graph_edits.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <stdexcept>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/graph_edits_support.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/source_style.h"
#include "project/text_format/subtree_text.h"
#include "project/text_format/time_notation.h"
#include "project/text_format/vocabulary.h"

namespace zf {

namespace graph_edits_detail {

// Being noreturn, it lets callers go on to use a pointer or index right after the check that calls
// it, with no return of their own.
[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

// A negative count gives an empty string; without the clamp, the cast to an unsigned size would
// ask for an enormous one.
std::string spaces(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

std::string styled(int indent, const std::string& text) { return spaces(indent) + styleLine(text, 0); }

// The reference points into the standard catalog, and a type id without a layout throws instead of
// giving a null.
const ClassLayout& layoutOf(int typeId)
{
    const ClassLayout* layout = OperatorCatalog::standard().layout(typeId);
    if (!layout)
        refuse("this build has no class with type id " + std::to_string(typeId));
    return *layout;
}

// For messages: a node without a label goes by its class name.
std::string nameOf(const doc::Node& n) { return n.label.empty() ? layoutOf(n.typeId).name : n.label; }

// Writes a clip edge in the notation of `like`, the text it stands in for. When that is an '@'
// form, the result may name a time up to two steps away from `steps`, so that the notation
// survives a small rounding difference.
std::string clipEdgeText(std::int32_t steps, const std::string& like, const TempoMap& tempo)
{
    if (!like.starts_with('@'))
        return timeText(steps, like, TimeSlot::ClipEdge, tempo);
    // Nearest first: the exact time, then one step either way, then two. The first that can be
    // written with '@' wins.
    for (const std::int32_t off : {0, -1, 1, -2, 2}) {
        const std::string text = timeText(steps + off, like, TimeSlot::ClipEdge, tempo);
        if (text.starts_with('@'))
            return text;
    }
    // No near time has an '@' form, so the exact time is written in whatever form timeText gives
    // it.
    return timeText(steps, like, TimeSlot::ClipEdge, tempo);
}

} // namespace graph_edits_detail

using namespace graph_edits_detail;

namespace {

bool isLabelText(std::string_view text);

} // namespace

// The labels a value written after a field's `=` names, each replaced by what `rename` gives
// (itself when unchanged); a name followed by '(' is a function, and words that are numbers'
// parts (`1e5`) are not names.
std::string renameIdentifiers(std::string_view value, const std::function<std::string(const std::string&)>& rename)
{
    std::string out;
    std::size_t i = 0;
    bool inString = false;
    while (i < value.size()) {
        const char c = value[i];
        // The opening quote sets the flag before the test below, so everything up to the closing
        // quote is copied as it stands.
        if (c == '"')
            inString = !inString;
        // A name cannot start in the middle of a word. In `1e5` the `e` follows a digit, so it is
        // copied as a plain character; the same goes for letters after '.', '_' or '#'.
        const bool starts = !inString && (std::isalpha(static_cast<unsigned char>(c)) || c == '_') &&
                            (i == 0 || !(std::isalnum(static_cast<unsigned char>(value[i - 1])) || value[i - 1] == '.' ||
                                         value[i - 1] == '_' || value[i - 1] == '#'));
        if (!starts) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < value.size() && (std::isalnum(static_cast<unsigned char>(value[end])) || value[end] == '_'))
            ++end;
        const std::string word(value.substr(i, end - i));
        // Spaces may stand between a function's name and its parenthesis. In `max (kick, 0.1)`,
        // `max` is kept and only `kick` goes through `rename`.
        std::size_t next = end;
        while (next < value.size() && value[next] == ' ')
            ++next;
        out += next < value.size() && value[next] == '(' ? word : rename(word);
        i = end;
    }
    return out;
}

namespace {

// Accepts a non-empty run of letters, digits and underscores that does not start with a digit. The
// casts to unsigned char matter, since isalnum is undefined for negative values.
bool isLabelText(std::string_view text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

// Only references to the project, the texts and the tempo map are kept, and items_ points at nodes
// inside the compiled document, so all three must outlive this object and stay unchanged while it
// is used.
GraphEdits::GraphEdits(const CompiledProject& compiled, const std::map<std::string, std::string>& texts,
                       std::string mainPath, const TempoMap& tempo)
    : compiled_(compiled), texts_(texts), lines_(compiled, texts, std::move(mainPath)), tempo_(tempo)
{
    items_ = doc::itemTable(compiled_.document.graph);
    parents_.assign(items_.size(), 0);
    // Entry 0 is not a node; as a parent it means "root". An item's first child is the next number
    // and each later child follows the whole subtree of the one before. If item 1 has a child of
    // three nodes and then another, those children are items 2 and 5.
    for (std::size_t i = 1; i < items_.size(); ++i) {
        int child = static_cast<int>(i) + 1;
        for (const doc::Node& c : items_[i]->children) {
            parents_[static_cast<std::size_t>(child)] = static_cast<int>(i);
            child += doc::treeSize(c);
        }
    }
}

// The gate for item numbers coming from outside. Nodes built from an expression are refused,
// because they have no source line of their own to edit.
const doc::Node& GraphEdits::node(int item) const
{
    if (item <= 0 || static_cast<std::size_t>(item) >= items_.size())
        refuse("no item " + std::to_string(item));
    if (items_[static_cast<std::size_t>(item)]->generated)
        refuse("item " + std::to_string(item) + " is built from an expression: edit the expression instead");
    return *items_[static_cast<std::size_t>(item)];
}

int GraphEdits::parentOf(int item) const
{
    // Called for its checks alone: it throws before parents_ is indexed with a bad number.
    node(item);
    return parents_[static_cast<std::size_t>(item)];
}

int GraphEdits::rootOf(int item) const
{
    while (parentOf(item) != 0)
        item = parentOf(item);
    return item;
}

// Lists the children first, then puts each link in at its written position. With two children and
// a link at 1, the result is child 0, the link, child 1.
std::vector<InputSlot> GraphEdits::inputsOf(int item) const
{
    const doc::Node& n = node(item);
    std::vector<InputSlot> inputs;
    int child = item + 1;
    for (std::size_t c = 0; c < n.children.size(); ++c) {
        inputs.push_back({child, static_cast<int>(c), -1});
        child += doc::treeSize(n.children[c]);
    }
    const std::vector<doc::Link>& links = graph().links;
    for (std::size_t l = 0; l < links.size(); ++l) {
        if (links[l].target.index != item)
            continue;
        // A negative position counts as 0 and one past the end appends. The position applies to
        // the list as built so far, so of two links at the same place the later one ends up in
        // front.
        const auto at = std::min(static_cast<std::size_t>(std::max(links[l].position, 0)), inputs.size());
        inputs.insert(inputs.begin() + static_cast<std::ptrdiff_t>(at), {links[l].source.index, -1, static_cast<int>(l)});
    }
    return inputs;
}

// Only the first letter is lowered. `taken` holds names given out during the same edit, which the
// compiled graph does not know yet.
std::string GraphEdits::freeLabel(std::string_view base, const std::vector<std::string>& taken) const
{
    std::string stem(base);
    if (!stem.empty())
        stem[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(stem[0])));
    // A base that is empty, starts with a digit or has other characters cannot be a label, so a
    // neutral stem is used.
    if (!isLabelText(stem))
        stem = "node";
    const auto free = [&](const std::string& label) {
        return doc::findItem(graph(), label) == 0 && std::find(taken.begin(), taken.end(), label) == taken.end();
    };
    if (free(stem))
        return stem;
    // Ends at the first free number, since the labels in use are finite: with `torus` and `torus2`
    // taken, the answer is `torus3`.
    for (int n = 2;; ++n)
        if (free(stem + std::to_string(n)))
            return stem + std::to_string(n);
}

// Whether anything but a link into it names the node: a clip, a link from it, a binding, a
// linked field or an expression. Such a node stays where it is written when it is wired.
bool GraphEdits::namedElsewhere(const doc::Node& n) const
{
    // References are made by label, so a node without one cannot be named anywhere. This also
    // keeps the comparisons below from matching empty labels.
    if (n.label.empty())
        return false;
    const std::string& label = n.label;
    for (const doc::Track& t : compiled_.document.timeline)
        for (const doc::Clip& c : t.clips)
            if (c.root.label == label)
                return true;
    // Only the source side counts. Being the target of a link does not tie the node to its place,
    // as that line goes on naming it by label after a move.
    for (const doc::Link& l : graph().links)
        if (l.source.label == label)
            return true;
    for (const doc::Binding& b : compiled_.document.settings)
        if (b.node.label == label)
            return true;
    bool named = false;
    doc::forEachNode(graph(), [&](const doc::Node& other, int) {
        for (const doc::Field& f : other.fields)
            if (f.mode == ModeLinked && f.link.label == label)
                named = true; // by a link, or by an expression through the nodes built for it
    });
    return named;
}

// The node's label; a node without one is given one, its line written so in `edits`.
std::string GraphEdits::labelOrMake(int item, LineEdits& edits, std::vector<std::string>& made) const
{
    const doc::Node& n = node(item);
    if (!n.label.empty())
        return n.label;
    // `made` carries the labels handed out earlier in this edit. When two unlabelled Torus nodes
    // are connected, the first becomes `torus` and the second `torus2`.
    const std::string label = freeLabel(layoutOf(n.typeId).name, made);
    made.push_back(label);
    const SourcePlace head = lines_.placeOf(n.pos);
    const std::string& text = lines_.line(head);
    const std::vector<Token> tokens = lineTokens(text);
    if (tokens.empty())
        refuse("line " + std::to_string(head.line) + " of " + head.file + " is not a node");
    edits.replace(head, replaceToken(text, tokens[0], label + ": " + tokens[0].text));
    return label;
}

// Leaves item 0 and an empty label, meaning no new node; addRoot and addInput fill in theirs
// afterwards.
StructureChange GraphEdits::done(const LineEdits& edits, std::vector<std::string> notes) const
{
    return {edits.apply(texts_), std::move(notes), 0, {}};
}

// ---- where new lines go ----

int GraphEdits::childIndent(int parent) const
{
    const doc::Node& n = node(parent);
    const SourcePlace head = lines_.placeOf(n.pos);
    for (const doc::Field& f : n.fields)
        if (f.pos.line != 0 && lines_.placeOf(f.pos).file == head.file)
            return lines_.indentOf(lines_.placeOf(f.pos));
    for (const doc::Node& c : n.children)
        if (lines_.placeOf(c.pos).file == head.file)
            return lines_.indentOf(lines_.placeOf(c.pos));
    return lines_.indentOf(head) + lines_.indentStep(head.file);
}

// The new input goes on the line where the child at `slot` starts, pushing that child down; past
// the last child it goes after the parent's whole block.
SourcePlace GraphEdits::childInsertPlace(int parent, std::size_t slot) const
{
    const doc::Node& n = node(parent);
    const SourceBlock block = lines_.blockOf(n.pos);
    if (slot < n.children.size()) {
        const SourcePlace child = lines_.placeOf(n.children[slot].pos);
        // The subtree can be spread over several files, and a line number from one file means
        // nothing in another.
        if (child.file != block.file)
            refuse("input " + std::to_string(slot) + " of " + nameOf(n) + " is written in " + child.file +
                   ": add the input there");
        return child;
    }
    return {block.file, block.last + 1};
}

// After the tree `near` belongs to, or at the end of the main file's graph section (after
// its last root or include line).
SourcePlace GraphEdits::rootInsertPlace(int near, bool& blankBefore, int& indent) const
{
    blankBefore = true;
    if (near != 0) {
        // `near` may be any node of a tree: the insertion goes below the block of its root, never
        // between the root and its children.
        const SourceBlock block = lines_.blockOf(node(rootOf(near)).pos);
        indent = block.indent;
        return {block.file, block.last + 1};
    }
    const std::string& main = lines_.mainPath();
    int header = 0, last = 0;
    indent = lines_.indentStep(main);
    for (int n = 1; n <= lines_.lineCount(main); ++n) {
        const std::string& text = lines_.line({main, n});
        const std::vector<Token> tokens = lineTokens(text);
        if (tokens.empty())
            continue;
        // A line at the left margin starts a section. The first one after the graph header ends
        // the scan, so `last` rests on the final line with tokens inside the section.
        if (indentOfLine(text) == 0) {
            if (header != 0)
                break;
            if (tokens.size() == 1 && tokens[0].text == graphWord)
                header = last = n;
        } else if (header != 0) {
            if (last == header)
                indent = indentOfLine(text); // the section's first line: where its roots stand
            last = n;
        }
    }
    if (header == 0)
        refuse(main + " has no graph section");
    // In an empty section the new root comes straight after the header, with no blank line
    // between.
    blankBefore = last != header;
    return {main, last + 1};
}

// Expects the lines at the left margin and moves them all to the indentation of the other roots.
// Empty lines stay empty, so no trailing spaces are written.
void GraphEdits::insertAsRoot(int near, std::vector<std::string> lines, LineEdits& edits) const
{
    bool blankBefore = false;
    int indent = 0;
    const SourcePlace at = rootInsertPlace(near, blankBefore, indent);
    for (std::string& l : lines)
        if (!l.empty())
            l = spaces(indent) + l;
    if (blankBefore)
        lines.insert(lines.begin(), "");
    edits.insert(at.file, at.line, std::move(lines));
}

// ---- nodes ----

StructureChange GraphEdits::addRoot(int typeId, int near)
{
    // The label is returned in place of an item number; the caller can look the node up by it once
    // the new text is compiled.
    const std::string label = freeLabel(layoutOf(typeId).name);
    LineEdits edits;
    insertAsRoot(near, {styleLine(label + ": " + layoutOf(typeId).name, 0)}, edits);
    StructureChange change = done(edits);
    change.label = label;
    return change;
}

// `slot` counts children here, not links, and a larger value appends. Links placed at or after the
// new child are moved up by one so that they keep their neighbours.
StructureChange GraphEdits::addInput(int parent, std::size_t slot, int typeId)
{
    const std::vector<doc::Node>& children = node(parent).children;
    const std::size_t child = std::min(slot, children.size());
    const SourcePlace at = childInsertPlace(parent, child);
    LineEdits edits;
    edits.insert(at.file, at.line, {styled(childIndent(parent), layoutOf(typeId).name)});
    shiftLinks(parent, child, 1, edits);
    StructureChange change = done(edits);
    // Items are numbered in tree order: after the parent and the subtrees of the children
    // before it.
    change.item = parent + 1;
    // With parent 4, a first child of three nodes and a new input at slot 1, the new item is 4 + 1
    // + 3 = 8.
    for (std::size_t c = 0; c < child; ++c)
        change.item += doc::treeSize(children[c]);
    return change;
}

// Either moves the source's block under the target or writes a link line. Both kinds of edit use
// line numbers of the original text, so an insertion does not shift the removal queued after it.
StructureChange GraphEdits::connect(int from, int to, std::size_t slot)
{
    const doc::Node& source = node(from);
    // A node must not end up inside its own subtree. If `from` is the root of `to`, that is known
    // at once; if it is an inner node of the same tree, the walk up from `to` looks for it.
    if (from == to || rootOf(to) == from || (parentOf(from) != 0 && rootOf(from) == rootOf(to) && [&] {
            for (int up = to; up != 0; up = parentOf(up))
                if (up == from)
                    return true;
            return false;
        }()))
        refuse(nameOf(source) + " cannot be an input of its own tree");
    LineEdits edits;
    // Only a root that nothing names is moved. A child already has a place under its parent, and a
    // root named by a clip, link, binding or field stays where it is; both get a link line.
    if (parentOf(from) == 0 && !namedElsewhere(source)) {
        // A free root moves under its new parent.
        const SourceBlock block = lines_.blockOf(source.pos);
        const std::size_t child = std::min(slot, node(to).children.size());
        const SourcePlace at = childInsertPlace(to, child);
        edits.insert(at.file, at.line, lines_.blockLines(block, block.indent, childIndent(to)));
        shiftLinks(to, child, 1, edits);
        edits.remove(block.file, block.first, block.last);
        // The blank line that set it apart goes with it: the one before it, or after it when
        // it came first.
        const auto blank = [&](int line) {
            return line >= 1 && line <= lines_.lineCount(block.file) && lines_.line({block.file, line}).empty();
        };
        // At most one blank line goes, so the trees on either side stay separated.
        if (blank(block.first - 1))
            edits.remove(block.file, block.first - 1, block.first - 1);
        else if (blank(block.last + 1))
            edits.remove(block.file, block.last + 1, block.last + 1);
        return done(edits);
    }
    std::vector<std::string> made;
    const std::string sourceLabel = labelOrMake(from, edits, made);
    const std::string targetLabel = labelOrMake(to, edits, made);
    std::string header;
    const SourcePlace at = linksInsertPlace(header);
    std::vector<std::string> lines;
    // Follows the last link already written, or uses one step of the file for a new section.
    const int indent = graph().links.empty() ? lines_.indentStep(at.file)
                                             : lines_.indentOf(lines_.placeOf(graph().links.back().pos));
    if (!header.empty())
        lines = {"", header};
    lines.push_back(styled(indent, sourceLabel + " -> " + targetLabel + " at " + std::to_string(slot)));
    // A new section is set apart from the one that follows it.
    if (!header.empty() && at.line <= lines_.lineCount(at.file) && !lines_.line(at).empty())
        lines.push_back("");
    edits.insert(at.file, at.line, lines);
    return done(edits);
}

// After the last link line, or a new `links` section before the first section that follows
// the graph in the main file (`header` says so).
SourcePlace GraphEdits::linksInsertPlace(std::string& header) const
{
    if (!graph().links.empty()) {
        const SourcePlace last = lines_.placeOf(graph().links.back().pos);
        return {last.file, last.line + 1};
    }
    header = std::string(linksWord);
    const std::string& main = lines_.mainPath();
    for (int n = 1; n <= lines_.lineCount(main); ++n) {
        const std::string& text = lines_.line({main, n});
        const std::vector<Token> tokens = lineTokens(text);
        // A section header is a single word at the left margin; other lines are passed over.
        if (indentOfLine(text) != 0 || tokens.size() != 1)
            continue;
        if (tokens[0].text == timelineWord || tokens[0].text == settingsWord || tokens[0].text == syncWord ||
            tokens[0].text == controlsWord) {
            // Before the blank lines above that section.
            while (n > 1 && lines_.line({main, n - 1}).empty())
                --n;
            return {main, n};
        }
    }
    // None of those sections exists, so the new one goes after the last line of the file.
    return {main, lines_.lineCount(main) + 1};
}

// `slot` indexes the mixed list from inputsOf, children and links together, unlike the child index
// that addInput and moveChild take.
StructureChange GraphEdits::disconnect(int parent, std::size_t slot)
{
    const std::vector<InputSlot> inputs = inputsOf(parent);
    if (slot >= inputs.size())
        refuse(nameOf(node(parent)) + " has no input " + std::to_string(slot));
    const InputSlot& input = inputs[slot];
    LineEdits edits;
    if (input.link >= 0) {
        const SourcePlace line = lines_.placeOf(graph().links[static_cast<std::size_t>(input.link)].pos);
        edits.remove(line.file, line.line, line.line);
        return done(edits);
    }
    const SourceBlock block = lines_.blockOf(node(input.item).pos);
    // The block is brought to the left margin first because insertAsRoot adds the indentation of
    // the roots itself. It lands after the tree it was taken from.
    insertAsRoot(parent, lines_.blockLines(block, block.indent, 0), edits);
    edits.remove(block.file, block.first, block.last);
    shiftLinks(parent, static_cast<std::size_t>(input.child), -1, edits);
    return done(edits);
}

// `from` and `to` count children only. The number of children does not change, so link positions
// need no adjustment.
StructureChange GraphEdits::moveChild(int parent, std::size_t from, std::size_t to)
{
    const doc::Node& n = node(parent);
    if (from >= n.children.size() || to >= n.children.size())
        refuse(nameOf(n) + " has no child " + std::to_string(std::max(from, to)));
    if (from == to)
        return {};
    // Each child with the comment and blank lines above it, rewritten in the new order.
    std::vector<SourceBlock> blocks;
    for (const doc::Node& c : n.children)
        blocks.push_back(lines_.blockOf(c.pos));
    for (const SourceBlock& b : blocks)
        if (b.file != blocks.front().file)
            refuse("the inputs of " + nameOf(n) + " are written in more than one file");
    std::vector<std::vector<std::string>> pieces;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SourceBlock piece = blocks[i];
        // Each later piece starts right after the previous child's block, which takes in the lines
        // between them. The first starts at its own block, so what stands before it does not move.
        if (i > 0)
            piece.first = blocks[i - 1].last + 1;
        pieces.push_back(lines_.blockLines(piece, 0, 0));
    }
    std::vector<std::vector<std::string>> order = pieces;
    std::vector<std::string> moved = order[from];
    // After the erase, `to` is the child's final index. Moving 0 to 2 in A, B, C leaves B, C and
    // then gives B, C, A.
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), moved);
    std::vector<std::string> lines;
    for (const auto& piece : order)
        lines.insert(lines.end(), piece.begin(), piece.end());
    LineEdits edits;
    edits.remove(blocks.front().file, blocks.front().first, blocks.back().last);
    edits.insert(blocks.front().file, blocks.front().first, lines);
    return done(edits);
}

// The links into `parent` placed at or after child `child` (by their `at` position among the
// children) move `by` places: a child written there (1) or taken out (-1) would otherwise
// shift them among the inputs.
void GraphEdits::shiftLinks(int parent, std::size_t child, int by, LineEdits& edits) const
{
    const auto at = static_cast<std::int32_t>(child);
    for (const doc::Link& link : graph().links) {
        // For an insertion at child 1, links at 1 and above go up by one. For a removal of child
        // 1, only links at 2 and above come down: a link at 1 stands before that child and keeps
        // its place.
        if (link.target.index != parent || link.position < at + (by < 0 ? 1 : 0))
            continue;
        const SourcePlace place = lines_.placeOf(link.pos);
        const std::string& text = lines_.line(place);
        // The position is the fifth token; a line with fewer has none written and is left alone.
        const std::vector<Token> tokens = lineTokens(text);
        // SOURCE -> TARGET at POSITION
        if (tokens.size() < 5)
            continue;
        edits.replace(place, replaceToken(text, tokens[4], std::to_string(std::max(0, link.position + by))));
    }
}

// ---- fields ----

void GraphEdits::writeField(int item, std::size_t field, const FieldLines& lines, LineEdits& edits) const
{
    const doc::Node& n = node(item);
    if (field >= n.fields.size())
        refuse(nameOf(n) + " has no field " + std::to_string(field));
    const int step = lines_.indentStep(lines_.placeOf(n.pos).file);
    const doc::Field& f = n.fields[field];
    // A written field is replaced as a whole block, so lines under it, such as those of a curve,
    // go with the old value.
    if (f.pos.line != 0) {
        const SourceBlock block = lines_.blockOf(f.pos);
        edits.remove(block.file, block.first, block.last);
        edits.insert(block.file, block.first, lines(block.indent, step));
        return;
    }
    // After the fields before it in the class's order, with what is written under them.
    SourcePlace at = lines_.placeOf(n.pos);
    at.line += 1;
    // The last written field before this one decides the place; if there is none, the line
    // directly under the node's head is used.
    for (std::size_t i = 0; i < field; ++i)
        if (n.fields[i].pos.line != 0) {
            const SourceBlock written = lines_.blockOf(n.fields[i].pos);
            at = {written.file, written.last + 1};
        }
    edits.insert(at.file, at.line, lines(childIndent(item), step));
}

// The layout's fields and the node's fields share one index. An index outside the layout throws
// std::out_of_range here, before writeField can refuse it.
void GraphEdits::setFieldValue(int item, std::size_t field, const std::string& value, LineEdits& edits) const
{
    const std::string line = layoutOf(node(item).typeId).fields.at(field).name + " = " + value;
    writeField(item, field, [&](int indent, int) { return std::vector<std::string>{styled(indent, line)}; }, edits);
}

// A field that is not written already has its default, so nothing is queued and the texts stay as
// they are.
void GraphEdits::takeFieldOut(int item, std::size_t field, LineEdits& edits) const
{
    const doc::Field& f = node(item).fields.at(field);
    if (f.pos.line == 0)
        return;
    const SourceBlock block = lines_.blockOf(f.pos);
    edits.remove(block.file, block.first, block.last);
}

// A source without a label gets one in the same edit, so its own line may change along with the
// field's.
StructureChange GraphEdits::linkField(int to, std::size_t field, int from)
{
    if (from == to)
        refuse("a node's field cannot read the node itself");
    LineEdits edits;
    std::vector<std::string> made;
    const std::string label = labelOrMake(from, edits, made);
    setFieldValue(to, field, "link " + label, edits);
    return done(edits);
}

StructureChange GraphEdits::syncField(int item, std::size_t field, const std::string& track)
{
    doc::Node copy;
    LineEdits edits;
    std::string quoted = "\"";
    // Quotes and backslashes get a backslash in front so that the name stays one string token: a"b
    // is written as "a\"b".
    for (char c : track) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    setFieldValue(item, field, "sync " + quoted + "\"", edits);
    return done(edits);
}

StructureChange GraphEdits::unlinkField(int item, std::size_t field)
{
    LineEdits edits;
    takeFieldOut(item, field, edits);
    return done(edits);
}

// ---- labels ----

// Every line that names `from` (links, clips, bindings, linked fields, expressions) with the
// name changed to `to`.
void GraphEdits::renameUses(const std::string& from, const std::string& to, LineEdits& edits) const
{
    // Line -> the token indices that may hold the name (all tokens after '=' for a field).
    std::map<std::pair<std::string, int>, std::vector<std::size_t>> uses;
    // Uses are gathered by line first, because one line can name the label several times and must
    // be rewritten once, from its original text.
    const auto use = [&](SourcePos pos, std::vector<std::size_t> tokens) {
        const SourcePlace place = lines_.placeOf(pos);
        auto& list = uses[{place.file, place.line}];
        list.insert(list.end(), tokens.begin(), tokens.end());
    };
    // The numbers are token places: source and target in `SOURCE -> TARGET at N`, the second token
    // of a clip line, the third of a binding.
    for (const doc::Link& l : graph().links)
        if (l.source.label == from || l.target.label == from)
            use(l.pos, {0, 2});
    for (const doc::Track& t : compiled_.document.timeline)
        for (const doc::Clip& c : t.clips)
            if (c.root.label == from)
                use(c.pos, {1});
    for (const doc::Binding& b : compiled_.document.settings)
        if (b.node.label == from)
            use(b.pos, {2});
    // A linked field, or a name in an expression: the nodes built for an expression link to
    // the labels it names from where the name is written.
    doc::forEachNode(graph(), [&](const doc::Node& n, int) {
        for (const doc::Field& f : n.fields)
            if (f.mode == ModeLinked && f.link.label == from && f.link.pos.line != 0)
                use(f.link.pos, {});
    });
    for (const auto& [where, indices] : uses) {
        const SourcePlace place{where.first, where.second};
        std::string text = lines_.line(place);
        const std::vector<Token> tokens = lineTokens(text);
        // Only the text from the third token on is searched, so a field whose own name equals the
        // label keeps it. Token columns start at 1, hence the subtraction.
        if (indices.empty() && tokens.size() >= 3 && tokens[1].kind == Token::Equals) {
            // A field: the names after its '='.
            const auto from0 = static_cast<std::size_t>(tokens[2].column - 1);
            text = text.substr(0, from0) +
                   renameIdentifiers(text.substr(from0), [&](const std::string& w) { return w == from ? to : w; });
        }
        // Right to left, so the columns of the tokens before stay true.
        for (std::size_t i = tokens.size(); i-- > 0;)
            if (std::find(indices.begin(), indices.end(), i) != indices.end() && tokens[i].kind == Token::Word &&
                tokens[i].text == from)
                text = replaceToken(text, tokens[i], to);
        edits.replace(place, text);
    }
}

// Changes the node's own line first, then the lines that refer to it, all in one set of edits.
// Giving a node the label it already has returns an empty change.
StructureChange GraphEdits::rename(int item, const std::string& label)
{
    const doc::Node& n = node(item);
    if (!isLabelText(label))
        refuse("'" + label + "' is not a label: letters, digits and _, not starting with a digit");
    if (label == n.label)
        return {};
    // Labels are how links, clips and fields find their node, so two nodes sharing one would make
    // those references ambiguous.
    if (doc::findItem(graph(), label) != 0)
        refuse("'" + label + "' is the label of another node");
    LineEdits edits;
    const SourcePlace head = lines_.placeOf(n.pos);
    const std::string& text = lines_.line(head);
    const std::vector<Token> tokens = lineTokens(text);
    if (tokens.empty())
        refuse("line " + std::to_string(head.line) + " of " + head.file + " is not a node");
    // `old: Class` has its first token replaced; a bare `Class` gets the label and a colon put in
    // front.
    const bool labelled = tokens.size() >= 3 && tokens[1].kind == Token::Colon;
    edits.replace(head, labelled ? replaceToken(text, tokens[0], label)
                                 : replaceToken(text, tokens[0], label + ": " + tokens[0].text));
    if (!n.label.empty())
        renameUses(n.label, label, edits);
    return done(edits);
}

} // namespace zf
