/*
 * Edits pasted source text in place: tokens locate what to change, while the strings themselves
 * are cut and joined, so untouched parts keep the author's spelling. preparePaste makes two
 * passes. Node lines first settle which labels exist and which get new names, then field lines are
 * rewritten against that result, since a field may name a node further down. fieldLines ties the
 * second pass to the text by line index, so no line is removed until that pass ends.
 * outsideValueLine writes the form that takeOutsideLines reads, and constantOf returns the kind of
 * optional value it accepts.
 */
#include "project/text_format/subtree_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/graph_edits.h"
#include "project/text_format/source_blocks.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"

namespace zf {

namespace {

constexpr std::string_view outsideWord = "# outside ";

// The class a node line names (`Class` or `label: Class`), or nullptr for another line.
const ClassLayout* classOfLine(const std::vector<Token>& tokens)
{
    // The number and kinds of tokens decide the shape, so `gain = 2` (Equals in the middle) or a
    // longer line leaves name null.
    const Token* name = nullptr;
    if (tokens.size() == 1 && tokens[0].kind == Token::Word)
        name = &tokens[0];
    else if (tokens.size() == 3 && tokens[0].kind == Token::Word && tokens[1].kind == Token::Colon)
        name = &tokens[2];
    if (!name)
        return nullptr;
    // A word that is no known type, or a type the catalog has no layout for, gives nullptr too, so
    // callers need a single test.
    const TypeInfo* type = findType(name->text.c_str());
    return type ? OperatorCatalog::standard().layout(type->id) : nullptr;
}

struct OutsideValues {
    std::map<std::string, std::string> values;
    std::set<std::string> named; // also those without a value
};

// Reads and drops the `# outside` lines.
std::vector<std::string> takeOutsideLines(std::vector<std::string> lines, OutsideValues& outside)
{
    std::vector<std::string> rest;
    for (std::string& line : lines) {
        // The carriage return of a CR LF ending would otherwise become part of an outside value or
        // of a kept line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || line.compare(at, outsideWord.size(), outsideWord) != 0) {
            rest.push_back(line);
            continue;
        }
        // From `  # outside gain = 0.5` the entry is `gain = 0.5`: eq is 4, the label `gain`, and
        // the value starts at 4 + 3. Without ` = ` eq is npos, so the whole entry is the label and
        // no value is stored. When a label comes twice, the later value wins.
        const std::string entry = line.substr(at + outsideWord.size());
        const std::size_t eq = entry.find(" = ");
        const std::string label = entry.substr(0, eq);
        outside.named.insert(label);
        if (eq != std::string::npos)
            outside.values[label] = entry.substr(eq + 3);
    }
    return rest;
}

std::vector<std::string> toLeftMargin(std::vector<std::string> lines)
{
    // The smallest indent among lines with tokens, -1 until one is found. Other lines have no say,
    // as a comment may stand left of the nodes.
    int margin = -1;
    for (const std::string& line : lines)
        if (!lineTokens(line).empty())
            margin = margin < 0 ? indentOfLine(line) : std::min(margin, indentOfLine(line));
    // Blank lines before the first node and after the last are not the copy's.
    while (!lines.empty() && lineTokens(lines.front()).empty() && lines.front().find('#') == std::string::npos)
        lines.erase(lines.begin());
    while (!lines.empty() && lineTokens(lines.back()).empty())
        lines.pop_back();
    // No line loses more than its own indent, so a comment left of the margin keeps its text: with
    // a margin of 4, indents 4, 8 and 2 become 0, 4 and 0. If no line has tokens, margin is still
    // -1 and nothing is cut.
    for (std::string& line : lines)
        line.erase(0, static_cast<std::size_t>(std::min(std::max(margin, 0), indentOfLine(line))));
    return lines;
}

// Which layout field each field line sets: the node line above it that is indented less.
struct FieldLine {
    // An index into the lines given to fieldLines, good only while none is added or removed.
    std::size_t line = 0;
    const ClassLayout* layout = nullptr;
    // Null when the class has no field of that name.
    const LayoutField* entry = nullptr;
    std::string node; // the node's label or class, for notes
};

std::vector<FieldLine> fieldLines(const std::vector<std::string>& lines)
{
    std::vector<FieldLine> out;
    std::vector<std::pair<int, std::pair<const ClassLayout*, std::string>>> nodes; // indent -> class, name
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Token> tokens = lineTokens(lines[i]);
        if (tokens.empty())
            continue;
        const int indent = indentOfLine(lines[i]);
        // Leaves the nodes this line can be inside. After a node at indent 0 and its child at 4, a
        // field at 4 pops the child (4 >= 4) and so belongs to the outer node.
        while (!nodes.empty() && nodes.back().first >= indent)
            nodes.pop_back();
        if (const ClassLayout* layout = classOfLine(tokens)) {
            nodes.push_back({indent, {layout, tokens.size() == 3 ? tokens[0].text : layout->name}});
            continue;
        }
        if (tokens.size() < 3 || tokens[1].kind != Token::Equals || nodes.empty())
            continue;
        const auto& [layout, name] = nodes.back().second;
        const int index = layout->findField(tokens[0].text);
        // A field the class lacks is still listed, because a link in it can be rewritten without
        // its layout entry.
        out.push_back({i, layout, index < 0 ? nullptr : &layout->fields[static_cast<std::size_t>(index)], name});
    }
    return out;
}

} // namespace

std::string outsideValueLine(const std::string& label, const std::optional<std::string>& value)
{
    return std::string(outsideWord) + label + (value ? " = " + *value : "");
}

std::optional<std::string> constantOf(const doc::Section& section, const std::string& label)
{
    const int item = doc::findItem(section, label);
    if (item == 0)
        return std::nullopt;
    const doc::Node& n = *doc::itemTable(section)[static_cast<std::size_t>(item)];
    const ClassLayout* layout = OperatorCatalog::standard().layout(n.typeId);
    const int value = layout ? layout->findField("value") : -1;
    if (value < 0)
        return std::nullopt;
    // The layout's index also picks the node's own field, so both lists must keep the same order.
    const doc::Field& f = n.fields[static_cast<std::size_t>(value)];
    if (f.mode != ModeConstant || f.expression)
        return std::nullopt;
    return constantText(layout->fields[static_cast<std::size_t>(value)], f.numbers);
}

PastedNodes preparePaste(std::string_view text, const std::function<bool(const std::string&)>& inProject,
                         const std::function<std::string(const std::string&)>& freeName)
{
    OutsideValues outside;
    PastedNodes pasted;
    pasted.lines = toLeftMargin(takeOutsideLines(splitLines(text), outside));
    std::vector<std::string>& lines = pasted.lines;

    // The text's labels, and the new names of those already taken.
    std::set<std::string> defined;
    std::map<std::string, std::string> renamed;
    for (std::string& line : lines) {
        const std::vector<Token> tokens = lineTokens(line);
        if (!classOfLine(tokens))
            continue;
        if (indentOfLine(line) == 0)
            ++pasted.roots;
        if (tokens.size() != 3)
            continue;
        const std::string& label = tokens[0].text;
        if (inProject(label) || defined.count(label)) {
            const std::string fresh = freeName(label);
            renamed[label] = fresh;
            pasted.notes.push_back(label + " is taken: pasted as " + fresh);
            line = replaceToken(line, tokens[0], fresh);
            // A later node in the text may already have the new name. If `a` becomes `a2` and an
            // `a2` follows, that one is found in defined and renamed in turn, say to `a3`.
            defined.insert(fresh);
        } else {
            defined.insert(label);
        }
    }

    // A label the text names: its new name, itself, or (when nothing has it) nothing.
    const auto follow = [&](const std::string& label) -> std::optional<std::string> {
        // New names come first: the old label usually exists in the project as well, and testing
        // that first would tie the copy to the project's node. There is one lookup and no chain,
        // so with `a` now `a2` and `a2` now `a3`, a link to `a` stops at `a2`.
        if (const auto it = renamed.find(label); it != renamed.end())
            return it->second;
        if (defined.count(label) || inProject(label))
            return label;
        return std::nullopt;
    };
    std::vector<std::size_t> dropped;
    for (const FieldLine& f : fieldLines(lines)) {
        std::string& line = lines[f.line];
        const std::vector<Token> tokens = lineTokens(line);
        const std::string fieldName = tokens[0].text + " of " + f.node;
        if (tokens.size() == 4 && tokens[2].text == "link") {
            const std::string& label = tokens[3].text;
            if (const auto now = follow(label)) {
                line = replaceToken(line, tokens[3], *now);
            } else if (outside.values.count(label)) {
                // Columns count from 1, string offsets from 0. In `  gain = link lfo` the word
                // link is at column 10, so 9 characters are kept and the value 0.5 gives `  gain =
                // 0.5`.
                line = line.substr(0, static_cast<std::size_t>(tokens[2].column - 1)) + outside.values[label];
                pasted.notes.push_back(fieldName + " linked to " + label + ", which this project lacks: it takes " +
                                       outside.values[label]);
            } else {
                // Erasing here would shift the indexes of the field lines still to come.
                dropped.push_back(f.line);
                pasted.notes.push_back(fieldName + " linked to " + label +
                                       ", which this project lacks: it takes its default");
            }
            continue;
        }
        // The entry test must come first, as the call dereferences it. fieldLines lists only lines
        // of three tokens or more, so subspan(2), which skips the name and `=`, is in range.
        if (!f.entry || !isFieldExpression(*f.entry, std::span(tokens).subspan(2)))
            continue;
        const auto from = static_cast<std::size_t>(tokens[2].column - 1);
        line = line.substr(0, from) + renameIdentifiers(line.substr(from), [&](const std::string& label) {
                   if (const auto now = follow(label))
                       return *now;
                   // Unlike a link, a name inside an expression can't be left out without breaking
                   // the text around it, so 0 stands in when no value is known.
                   const std::string value = outside.values.count(label) ? outside.values[label] : "0";
                   pasted.notes.push_back(fieldName + " named " + label + ", which this project lacks: " + value +
                                          " in its place");
                   return value;
               });
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
    return pasted;
}

} // namespace zf
