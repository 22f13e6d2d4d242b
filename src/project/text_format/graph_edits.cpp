#include "project/text_format/graph_edits.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <stdexcept>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/source_style.h"
#include "project/text_format/subtree_text.h"
#include "project/text_format/time_notation.h"
#include "project/text_format/vocabulary.h"

namespace zf {

namespace {

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

std::string spaces(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// A new line at `indent`, laid out as every line of a source is.
std::string styled(int indent, const std::string& text) { return spaces(indent) + styleLine(text, 0); }

const ClassLayout& layoutOf(int typeId)
{
    const ClassLayout* layout = OperatorCatalog::standard().layout(typeId);
    if (!layout)
        refuse("this build has no class with type id " + std::to_string(typeId));
    return *layout;
}

std::string nameOf(const doc::Node& n) { return n.label.empty() ? layoutOf(n.typeId).name : n.label; }

// A clip's edge in the notation of `like`. A time worked out from other edges (a copy's end)
// may land a step or two off the beat the author means, where a key would still be written on
// it; an edge is exact, so the nearest step that reads as a beat is taken.
std::string clipEdgeText(std::int32_t steps, const std::string& like, const TempoMap& tempo)
{
    if (!like.starts_with('@'))
        return timeText(steps, like, TimeSlot::ClipEdge, tempo);
    for (const std::int32_t off : {0, -1, 1, -2, 2}) {
        const std::string text = timeText(steps + off, like, TimeSlot::ClipEdge, tempo);
        if (text.starts_with('@'))
            return text;
    }
    return timeText(steps, like, TimeSlot::ClipEdge, tempo);
}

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
        if (c == '"')
            inString = !inString;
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
        std::size_t next = end;
        while (next < value.size() && value[next] == ' ')
            ++next;
        out += next < value.size() && value[next] == '(' ? word : rename(word);
        i = end;
    }
    return out;
}

namespace {

bool isLabelText(std::string_view text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

GraphEdits::GraphEdits(const CompiledProject& compiled, const std::map<std::string, std::string>& texts,
                       std::string mainPath, const TempoMap& tempo)
    : compiled_(compiled), texts_(texts), lines_(compiled, texts, std::move(mainPath)), tempo_(tempo)
{
    items_ = doc::itemTable(compiled_.document.graph);
    parents_.assign(items_.size(), 0);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        int child = static_cast<int>(i) + 1;
        for (const doc::Node& c : items_[i]->children) {
            parents_[static_cast<std::size_t>(child)] = static_cast<int>(i);
            child += doc::treeSize(c);
        }
    }
}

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
    node(item);
    return parents_[static_cast<std::size_t>(item)];
}

int GraphEdits::rootOf(int item) const
{
    while (parentOf(item) != 0)
        item = parentOf(item);
    return item;
}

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
        const auto at = std::min(static_cast<std::size_t>(std::max(links[l].position, 0)), inputs.size());
        inputs.insert(inputs.begin() + static_cast<std::ptrdiff_t>(at), {links[l].source.index, -1, static_cast<int>(l)});
    }
    return inputs;
}

std::string GraphEdits::freeLabel(std::string_view base, const std::vector<std::string>& taken) const
{
    std::string stem(base);
    if (!stem.empty())
        stem[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(stem[0])));
    if (!isLabelText(stem))
        stem = "node";
    const auto free = [&](const std::string& label) {
        return doc::findItem(graph(), label) == 0 && std::find(taken.begin(), taken.end(), label) == taken.end();
    };
    if (free(stem))
        return stem;
    for (int n = 2;; ++n)
        if (free(stem + std::to_string(n)))
            return stem + std::to_string(n);
}

// Whether anything but a link into it names the node: a clip, a link from it, a binding, a
// linked field or an expression. Such a node stays where it is written when it is wired.
bool GraphEdits::namedElsewhere(const doc::Node& n) const
{
    if (n.label.empty())
        return false;
    const std::string& label = n.label;
    for (const doc::Track& t : compiled_.document.timeline)
        for (const doc::Clip& c : t.clips)
            if (c.root.label == label)
                return true;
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

SourcePlace GraphEdits::childInsertPlace(int parent, std::size_t slot) const
{
    const doc::Node& n = node(parent);
    const SourceBlock block = lines_.blockOf(n.pos);
    if (slot < n.children.size()) {
        const SourcePlace child = lines_.placeOf(n.children[slot].pos);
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
    blankBefore = last != header;
    return {main, last + 1};
}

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
    const std::string label = freeLabel(layoutOf(typeId).name);
    LineEdits edits;
    insertAsRoot(near, {styleLine(label + ": " + layoutOf(typeId).name, 0)}, edits);
    StructureChange change = done(edits);
    change.label = label;
    return change;
}

StructureChange GraphEdits::addInput(int parent, std::size_t slot, int typeId)
{
    const std::vector<doc::Node>& children = node(parent).children;
    const std::size_t child = std::min(slot, children.size());
    const SourcePlace at = childInsertPlace(parent, child);
    LineEdits edits;
    edits.insert(at.file, at.line, {styled(childIndent(parent), layoutOf(typeId).name)});
    StructureChange change = done(edits);
    // Items are numbered in tree order: after the parent and the subtrees of the children
    // before it.
    change.item = parent + 1;
    for (std::size_t c = 0; c < child; ++c)
        change.item += doc::treeSize(children[c]);
    return change;
}

StructureChange GraphEdits::connect(int from, int to, std::size_t slot)
{
    const doc::Node& source = node(from);
    if (from == to || rootOf(to) == from || (parentOf(from) != 0 && rootOf(from) == rootOf(to) && [&] {
            for (int up = to; up != 0; up = parentOf(up))
                if (up == from)
                    return true;
            return false;
        }()))
        refuse(nameOf(source) + " cannot be an input of its own tree");
    LineEdits edits;
    if (parentOf(from) == 0 && !namedElsewhere(source)) {
        // A free root moves under its new parent.
        const SourceBlock block = lines_.blockOf(source.pos);
        const SourcePlace at = childInsertPlace(to, std::min(slot, node(to).children.size()));
        edits.insert(at.file, at.line, lines_.blockLines(block, block.indent, childIndent(to)));
        edits.remove(block.file, block.first, block.last);
        // The blank line that set it apart goes with it: the one before it, or after it when
        // it came first.
        const auto blank = [&](int line) {
            return line >= 1 && line <= lines_.lineCount(block.file) && lines_.line({block.file, line}).empty();
        };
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
        if (indentOfLine(text) != 0 || tokens.size() != 1)
            continue;
        if (tokens[0].text == timelineWord || tokens[0].text == settingsWord || tokens[0].text == syncWord) {
            // Before the blank lines above that section.
            while (n > 1 && lines_.line({main, n - 1}).empty())
                --n;
            return {main, n};
        }
    }
    return {main, lines_.lineCount(main) + 1};
}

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
    insertAsRoot(parent, lines_.blockLines(block, block.indent, 0), edits);
    edits.remove(block.file, block.first, block.last);
    return done(edits);
}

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
        if (i > 0)
            piece.first = blocks[i - 1].last + 1;
        pieces.push_back(lines_.blockLines(piece, 0, 0));
    }
    std::vector<std::vector<std::string>> order = pieces;
    std::vector<std::string> moved = order[from];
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

// ---- fields ----

void GraphEdits::setFieldValue(int item, std::size_t field, const std::string& value, LineEdits& edits) const
{
    const doc::Node& n = node(item);
    const ClassLayout& layout = layoutOf(n.typeId);
    if (field >= n.fields.size())
        refuse(nameOf(n) + " has no field " + std::to_string(field));
    const std::string line = layout.fields[field].name + " = " + value;
    const doc::Field& f = n.fields[field];
    if (f.pos.line != 0) {
        const SourceBlock block = lines_.blockOf(f.pos);
        edits.remove(block.file, block.first, block.last);
        edits.insert(block.file, block.first, {styled(block.indent, line)});
        return;
    }
    // After the fields before it in the class's order, with what is written under them.
    SourcePlace at = lines_.placeOf(n.pos);
    at.line += 1;
    for (std::size_t i = 0; i < field; ++i)
        if (n.fields[i].pos.line != 0) {
            const SourceBlock written = lines_.blockOf(n.fields[i].pos);
            at = {written.file, written.last + 1};
        }
    edits.insert(at.file, at.line, {styled(childIndent(item), line)});
}

void GraphEdits::takeFieldOut(int item, std::size_t field, LineEdits& edits) const
{
    const doc::Field& f = node(item).fields.at(field);
    if (f.pos.line == 0)
        return;
    const SourceBlock block = lines_.blockOf(f.pos);
    edits.remove(block.file, block.first, block.last);
}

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
    const auto use = [&](SourcePos pos, std::vector<std::size_t> tokens) {
        const SourcePlace place = lines_.placeOf(pos);
        auto& list = uses[{place.file, place.line}];
        list.insert(list.end(), tokens.begin(), tokens.end());
    };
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

StructureChange GraphEdits::rename(int item, const std::string& label)
{
    const doc::Node& n = node(item);
    if (!isLabelText(label))
        refuse("'" + label + "' is not a label: letters, digits and _, not starting with a digit");
    if (label == n.label)
        return {};
    if (doc::findItem(graph(), label) != 0)
        refuse("'" + label + "' is the label of another node");
    LineEdits edits;
    const SourcePlace head = lines_.placeOf(n.pos);
    const std::string& text = lines_.line(head);
    const std::vector<Token> tokens = lineTokens(text);
    if (tokens.empty())
        refuse("line " + std::to_string(head.line) + " of " + head.file + " is not a node");
    const bool labelled = tokens.size() >= 3 && tokens[1].kind == Token::Colon;
    edits.replace(head, labelled ? replaceToken(text, tokens[0], label)
                                 : replaceToken(text, tokens[0], label + ": " + tokens[0].text));
    if (!n.label.empty())
        renameUses(n.label, label, edits);
    return done(edits);
}

// ---- deleting ----

namespace {

// The single input that takes a deleted node's place: one child, of the node's own family.
const doc::Node* bypassInput(const doc::Node& n, const std::vector<InputSlot>& inputs)
{
    if (inputs.size() != 1 || inputs[0].child != 0)
        return nullptr;
    const doc::Node& child = n.children[0];
    return familyOf(child.typeId) == familyOf(n.typeId) ? &child : nullptr;
}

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

std::vector<std::string> GraphEdits::deletion(int item) const
{
    const doc::Node& n = node(item);
    if (bypassInput(n, inputsOf(item)))
        return {};
    std::vector<std::string> goes;
    const int size = doc::treeSize(n);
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

StructureChange GraphEdits::remove(int item)
{
    const doc::Node& n = node(item);
    const SourceBlock block = lines_.blockOf(n.pos);
    LineEdits edits;
    if (const doc::Node* input = bypassInput(n, inputsOf(item))) {
        // The input takes the node's place, its label and every use of it.
        std::vector<std::string> lines = lines_.blockLines(lines_.blockOf(input->pos), lines_.blockOf(input->pos).indent,
                                                           block.indent);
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
    for (const doc::Link& l : graph().links)
        if (labels.count(l.source.label) || labels.count(l.target.label))
            removeLine(l.pos);
    for (const doc::Track& t : compiled_.document.timeline)
        for (const doc::Clip& c : t.clips)
            if (labels.count(c.root.label))
                removeLine(c.pos);
    const int size = doc::treeSize(n);
    for (std::size_t i = 1; i < items_.size(); ++i) {
        if ((static_cast<int>(i) >= item && static_cast<int>(i) < item + size) || items_[i]->generated)
            continue;
        for (std::size_t f = 0; f < items_[i]->fields.size(); ++f) {
            const doc::Field& field = items_[i]->fields[f];
            if (field.mode == ModeLinked && !field.expression && labels.count(field.link.label))
                takeFieldOut(static_cast<int>(i), f, edits);
        }
    }
    // A root goes with the comment lines right above it and the blank line that set it apart.
    int first = block.first;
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
    return done(edits, deletion(item));
}

// ---- copies ----

StructureChange GraphEdits::duplicate(int item)
{
    const std::string text = copyText(item);
    return paste(text, item);
}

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
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    std::string text;
    for (const std::string& line : outside)
        text += line + "\n";
    for (const std::string& line : lines_.blockLines(block, block.indent, 0))
        text += line + "\n";
    return text;
}

StructureChange GraphEdits::paste(std::string_view text, int near, int parent, std::size_t slot)
{
    std::vector<std::string> taken;
    PastedNodes pasted = preparePaste(text, [&](const std::string& label) {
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
        const SourcePlace at = childInsertPlace(parent, std::min(slot, node(parent).children.size()));
        std::vector<std::string> lines;
        for (const std::string& l : pasted.lines)
            lines.push_back(l.empty() ? l : spaces(childIndent(parent)) + l);
        edits.insert(at.file, at.line, lines);
    } else {
        insertAsRoot(near, pasted.lines, edits);
    }
    return done(edits, pasted.notes);
}

// ---- curves ----

StructureChange GraphEdits::keyAt(int item, std::size_t field, std::int32_t time, const std::vector<std::int32_t>& values)
{
    const doc::Node& n = node(item);
    const ClassLayout& layout = layoutOf(n.typeId);
    if (field >= n.fields.size())
        refuse(nameOf(n) + " has no field " + std::to_string(field));
    const LayoutField& entry = layout.fields[field];
    const doc::Field& f = n.fields[field];
    if (entry.kind != BlobField::Parameter && entry.kind != BlobField::OwnValue)
        refuse("'" + entry.name + "' cannot be animated");
    if (values.size() != entry.shape.componentCount())
        refuse("'" + entry.name + "' takes " + std::to_string(entry.shape.componentCount()) + " values");
    // A curve's keys hold fixed24 values for every kind of field (a colour's channel 255 is
    // 255.0).
    const auto valueText = [](std::int32_t v) { return formatFixed24(v); };
    LineEdits edits;
    if (f.mode == ModeAnimated && f.syncTracks.empty()) {
        for (std::size_t c = 0; c < f.curves.size(); ++c) {
            const std::vector<doc::Key>& keys = f.curves[c].keys;
            const auto same = std::find_if(keys.begin(), keys.end(), [&](const doc::Key& k) { return k.time == time; });
            if (same != keys.end()) {
                const SourcePlace place = lines_.placeOf(same->pos);
                const std::string& line = lines_.line(place);
                edits.replace(place, replaceToken(line, lineTokens(line).at(2), valueText(values[c])));
                continue;
            }
            const auto later = std::find_if(keys.begin(), keys.end(), [&](const doc::Key& k) { return k.time > time; });
            const SourcePlace neighbour = lines_.placeOf((later == keys.end() ? keys.back() : *later).pos);
            // The notation of the key before it, or after it when that one is musical and the
            // key before is written in seconds (a curve's first key is often a bare 0).
            const auto timeToken = [&](const doc::Key& k) { return lineTokens(lines_.line(lines_.placeOf(k.pos))).at(1).text; };
            std::string like = timeToken(later == keys.begin() ? *later : *(later - 1));
            if (later != keys.end() && later != keys.begin()) {
                const std::string after = timeToken(*later);
                const auto musical = [](const std::string& t) { return t.find_first_of("@b") != std::string::npos; };
                if (!musical(like) && musical(after))
                    like = after;
            }
            const std::string key = "key " + timeText(time, like, TimeSlot::KeyTime, tempo_) + " " + valueText(values[c]);
            edits.insert(neighbour.file, later == keys.end() ? neighbour.line + 1 : neighbour.line,
                         {styled(lines_.indentOf(neighbour), key)});
        }
        return done(edits);
    }
    if (f.mode != ModeConstant || f.expression || !f.syncTracks.empty())
        refuse("'" + entry.name + "' takes its value from elsewhere: make it a constant first");
    // A constant becomes a curve with the one key, its time in bars when it lies on a beat.
    const std::string timeWritten = timeText(time, "0bar", TimeSlot::KeyTime, tempo_);
    const SourcePlace head = lines_.placeOf(n.pos);
    const int indent = f.pos.line != 0 ? lines_.indentOf(lines_.placeOf(f.pos)) : childIndent(item);
    const int step = lines_.indentStep(head.file);
    std::vector<std::string> lines;
    if (entry.shape.isScalar()) {
        lines = {styled(indent, entry.name + " = curve"), styled(indent + step, "key " + timeWritten + " " + valueText(values[0]))};
    } else {
        lines = {styled(indent, entry.name + " = curves")};
        for (std::size_t c = 0; c < values.size(); ++c) {
            lines.push_back(styled(indent + step, entry.shape.componentNames[c] + " = curve"));
            lines.push_back(styled(indent + 2 * step, "key " + timeWritten + " " + valueText(values[c])));
        }
    }
    if (f.pos.line != 0) {
        const SourceBlock block = lines_.blockOf(f.pos);
        edits.remove(block.file, block.first, block.last);
        edits.insert(block.file, block.first, lines);
    } else {
        SourcePlace at{head.file, head.line + 1};
        for (std::size_t i = 0; i < field; ++i)
            if (n.fields[i].pos.line != 0) {
                const SourceBlock written = lines_.blockOf(n.fields[i].pos);
                at = {written.file, written.last + 1};
            }
        edits.insert(at.file, at.line, lines);
    }
    return done(edits);
}

// ---- the timeline ----

SourcePlace GraphEdits::trackInsertPlace(std::size_t track, std::int32_t start) const
{
    const doc::Track& t = compiled_.document.timeline.at(track);
    for (const doc::Clip& c : t.clips)
        if (c.start > start)
            return lines_.placeOf(c.pos);
    if (!t.clips.empty()) {
        const SourcePlace last = lines_.placeOf(t.clips.back().pos);
        return {last.file, last.line + 1};
    }
    const SourcePlace head = lines_.placeOf(t.pos);
    return {head.file, head.line + 1};
}

StructureChange GraphEdits::addClip(std::size_t track, int root, std::int32_t start, std::int32_t end)
{
    if (track >= compiled_.document.timeline.size())
        refuse("there is no track " + std::to_string(track + 1));
    if (end <= start)
        refuse("a clip ends after it starts");
    LineEdits edits;
    std::vector<std::string> made;
    const std::string label = labelOrMake(root, edits, made);
    const doc::Track& t = compiled_.document.timeline[track];
    const SourcePlace at = trackInsertPlace(track, start);
    const int indent = t.clips.empty() ? lines_.indentOf(lines_.placeOf(t.pos)) + lines_.indentStep(at.file)
                                       : lines_.indentOf(lines_.placeOf(t.clips.front().pos));
    const std::string line = "clip " + label + " from " + clipEdgeText(start, "@1", tempo_) + " to " +
                             clipEdgeText(end, "@1", tempo_);
    edits.insert(at.file, at.line, {styled(indent, line)});
    return done(edits);
}

StructureChange GraphEdits::removeClip(std::size_t track, std::size_t clip)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size() || clip >= timeline[track].clips.size())
        refuse("no clip " + std::to_string(clip + 1) + " on track " + std::to_string(track + 1));
    const SourcePlace place = lines_.placeOf(timeline[track].clips[clip].pos);
    LineEdits edits;
    edits.remove(place.file, place.line, place.line);
    return done(edits);
}

StructureChange GraphEdits::duplicateClip(std::size_t track, std::size_t clip)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size() || clip >= timeline[track].clips.size())
        refuse("no clip " + std::to_string(clip + 1) + " on track " + std::to_string(track + 1));
    const doc::Clip& c = timeline[track].clips[clip];
    const SourcePlace place = lines_.placeOf(c.pos);
    std::string text = lines_.line(place);
    const std::vector<Token> tokens = lineTokens(text);
    // clip ROOT from START to END ...: the copy from END, as long, each time in its notation.
    if (tokens.size() < 6)
        refuse("line " + std::to_string(place.line) + " of " + place.file + " is not a clip");
    const std::int32_t length = c.end - c.start;
    text = replaceToken(text, tokens[5], clipEdgeText(c.end + length, tokens[5].text, tempo_));
    text = replaceToken(text, tokens[3], tokens[5].text);
    LineEdits edits;
    edits.insert(place.file, place.line + 1, {text});
    return done(edits);
}

StructureChange GraphEdits::addTrack()
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    LineEdits edits;
    if (!timeline.empty()) {
        const SourceBlock last = lines_.blockOf(timeline.back().pos);
        edits.insert(last.file, last.last + 1, {styled(last.indent, "track")});
        return done(edits);
    }
    // A timeline section before the sections that follow it, or at the end.
    const std::string& main = lines_.mainPath();
    int at = lines_.lineCount(main) + 1;
    for (int n = 1; n <= lines_.lineCount(main); ++n) {
        const std::string& text = lines_.line({main, n});
        const std::vector<Token> tokens = lineTokens(text);
        if (indentOfLine(text) == 0 && tokens.size() == 1 &&
            (tokens[0].text == settingsWord || tokens[0].text == syncWord)) {
            at = n;
            break;
        }
    }
    edits.insert(main, at, {std::string(timelineWord), styled(lines_.indentStep(main), "track")});
    return done(edits);
}

StructureChange GraphEdits::removeTrack(std::size_t track)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size())
        refuse("there is no track " + std::to_string(track + 1));
    const SourceBlock block = lines_.blockOf(timeline[track].pos);
    LineEdits edits;
    edits.remove(block.file, block.first, block.last);
    return done(edits);
}

} // namespace zf
