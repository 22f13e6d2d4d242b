/*
 * Builds a token-level model of a project's source and answers lookups against it. The constructor
 * expands includes, splits the text into lines and lexes it, then makes one ordered pass in which
 * classify gives a line its area and role and addUses records the labels and sync tracks it names.
 * The order matters: classify reads the parent's finished entry, and addUses reads what classify
 * has just set. The const lookups search the resulting vectors, going through map_ to get from a
 * file's own lines to expanded ones.
 */
#include "lsp/project_index.h"

#include <algorithm>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/token_cursor.h"
#include "project/text_format/vocabulary.h"

namespace zf::lsp {

namespace {

// Knows only the words of top-level sections; an unknown or half-typed word gives Area::None,
// whose members then become Role::Other.
Area headerArea(std::string_view word)
{
    if (word == loadingScreenWord)
        return Area::LoadingScreen;
    if (word == graphWord)
        return Area::Graph;
    if (word == linksWord)
        return Area::Links;
    if (word == timelineWord)
        return Area::Timeline;
    if (word == settingsWord)
        return Area::Settings;
    if (word == syncWord)
        return Area::Sync;
    return Area::None;
}

// What the lines directly under a section header are.
Role memberRole(Area area)
{
    switch (area) {
    case Area::Graph:
    case Area::LoadingGraph: return Role::Node;
    case Area::Links:
    case Area::LoadingLinks: return Role::Link;
    case Area::Timeline: return Role::Track;
    case Area::Settings: return Role::Binding;
    case Area::Sync: return Role::SyncSetting;
    case Area::LoadingScreen: return Role::Header;
    case Area::None: break;
    }
    return Role::Other;
}

// The string is required, so a line with the bare word "include" is still classified like its
// neighbours.
bool isInclude(const SourceLine& line)
{
    return line.tokens.size() >= 2 && line.tokens[0].kind == Token::Word && line.tokens[0].text == "include" &&
           line.tokens[1].kind == Token::String;
}

bool isWord(const Token& token, std::string_view word) { return token.kind == Token::Word && token.text == word; }

// Null stands for every way a field can be unknown: no class, a negative index, a class without a
// layout, or an index past the layout's end. Callers need only the one check.
const LayoutField* layoutField(int typeId, int field)
{
    if (typeId == 0 || field < 0)
        return nullptr;
    const ClassLayout* layout = nullptr;
    try {
        // A logic_error from the catalog is taken as "no layout", so one class cannot stop the
        // whole index from being built.
        layout = OperatorCatalog::standard().layout(typeId);
    } catch (const std::logic_error&) {
        return nullptr;
    }
    return layout && field < static_cast<int>(layout->fields.size()) ? &layout->fields[static_cast<std::size_t>(field)]
                                                                      : nullptr;
}

bool isNamedValue(const LayoutField* field, std::string_view word)
{
    return field && std::any_of(field->values.begin(), field->values.end(),
                                [&](const NamedValue& v) { return word == v.name; });
}

} // namespace

// Area::None falls into the main scope along with the main sections.
Scope scopeOf(Area area)
{
    return area == Area::LoadingGraph || area == Area::LoadingLinks || area == Area::LoadingScreen ? Scope::LoadingScreen
                                                                                                   : Scope::Main;
}

ProjectIndex::ProjectIndex(const std::string& rootPath, const SourceReader& read, bool standalone)
    : standalone_(standalone)
{
    std::string error;
    const std::optional<std::string> root = read(rootPath, error);
    // A root that cannot be read is indexed as empty text; the error message is dropped.
    const std::string rootText = root ? *root : std::string();
    try {
        ExpandedSource expanded = expandIncludes(rootText, rootPath, read);
        text_ = std::move(expanded.text);
        map_ = std::move(expanded.map);
    } catch (const CompileError&) {
        // Falls back to the root's own text with a map that holds just this file, so files() still
        // has an entry for it.
        text_ = rootText;
        map_ = SourceMap();
        map_.addFile(rootPath);
    }
    files_ = map_.files();
    // The bound is <= so that a text ending in a line break gets its empty last line: "a\n" gives
    // "a" and "", and an empty text gives one empty line. The last step sets start to size + 1,
    // which ends the loop. The stored views point into text_, which must not change from here on.
    for (std::size_t start = 0; start <= text_.size();) {
        const std::size_t end = std::min(text_.find('\n', start), text_.size());
        textLines_.push_back(std::string_view(text_).substr(start, end - start));
        start = end + 1;
    }
    // Lexing problems are dropped here; the index works with whatever lines the lexer returns.
    Diagnostics ignored;
    source_ = lexSource(text_, ignored);
    lines_.resize(source_.lines.size());
    // Indexed directly by line number from 1, so slot 0 stays unused; -1 marks lines that have no
    // tokens.
    byExpanded_.assign(textLines_.size() + 2, -1);
    // Parents come before their children, so one pass in order sees every parent read.
    std::vector<int> parents(source_.lines.size(), -1);
    // Tells a top-level line, which has no parent, from one the lexer placed nowhere; both have -1
    // in parents.
    std::vector<bool> inTree(source_.lines.size(), false);
    for (std::size_t i : source_.topLevel)
        inTree[i] = true;
    for (std::size_t i = 0; i < source_.lines.size(); ++i)
        for (std::size_t c : source_.lines[i].children) {
            parents[c] = static_cast<int>(i);
            inTree[c] = true;
        }
    for (std::size_t i = 0; i < source_.lines.size(); ++i) {
        IndexedLine& line = lines_[i];
        line.source = &source_.lines[i];
        const int number = source_.lines[i].number;
        const SourceMap::Line from = map_.origin(number);
        line.file = from.file;
        line.line = from.line;
        line.shift = from.indent;
        if (number >= 0 && number < static_cast<int>(byExpanded_.size()))
            byExpanded_[static_cast<std::size_t>(number)] = static_cast<int>(i);
        // A line outside the tree keeps Role::Unread but is still entered in byExpanded_, so
        // lineAt finds it while parentFor passes over it.
        if (inTree[i]) {
            classify(i, parents[i]);
            addUses(i);
        }
    }
}

// Needs the parent's entry to be classified already, because area, role, node and field are all
// derived from it.
void ProjectIndex::classify(std::size_t i, int parent)
{
    IndexedLine& line = lines_[i];
    const SourceLine& source = *line.source;
    line.parent = parent;
    const IndexedLine* up = parent >= 0 ? &lines_[static_cast<std::size_t>(parent)] : nullptr;
    if (!up && !standalone_) {
        line.role = Role::Header;
        line.area = headerArea(source.tokens[0].text);
        return;
    }
    // Each top-level line of a standalone piece is judged by itself: "a -> b" reads as a link,
    // anything else as part of a graph.
    if (!up) // a piece of a graph or of a links section
        line.area = source.tokens.size() > 2 && isWord(source.tokens[1], "->") ? Area::Links : Area::Graph;
    else
        line.area = up->area;
    // Checked before the roles, so an include keeps its own role in whichever section it stands.
    if (isInclude(source)) {
        line.role = Role::Include;
        return;
    }
    const Role above = up ? up->role : Role::Header;
    // The loading screen nests its own graph and links headers one level down. They get separate
    // areas, which is what later puts their labels in the loading screen's scope.
    if (above == Role::Header && up && up->area == Area::LoadingScreen) {
        line.role = Role::Header;
        line.area = source.tokens[0].text == graphWord   ? Area::LoadingGraph
                    : source.tokens[0].text == linksWord ? Area::LoadingLinks
                                                         : Area::None;
        return;
    }
    // Lines under an include line are read as direct members of the section, as if they stood
    // under its header.
    if (above == Role::Header || above == Role::Include)
        line.role = memberRole(line.area);
    else if (above == Role::Node)
        line.role = source.tokens.size() > 1 && source.tokens[1].kind == Token::Equals ? Role::Field : Role::Node;
    else if (above == Role::Field || above == Role::Value)
        line.role = Role::Value;
    else if (above == Role::Track)
        line.role = Role::Clip;
    else
        line.role = Role::Other;

    if (line.role == Role::Node) {
        // The class name is the third token in "kick: Name" and the first in "Name". With only
        // "kick:" typed there is no third token, so the label itself is looked up as a class.
        const bool labelled = source.tokens.size() > 2 && source.tokens[1].kind == Token::Colon;
        const Token& name = source.tokens[labelled ? 2 : 0];
        const TypeInfo* type = name.kind == Token::Word ? findType(name.text.c_str()) : nullptr;
        // Types with ids below firstNodeTypeId are not node classes and count as naming none.
        line.typeId = type && type->id >= firstNodeTypeId ? type->id : 0;
    } else if (line.role == Role::Field) {
        line.node = parent;
        // up cannot be null here: Role::Field is given only to lines whose parent is a Node.
        const int typeId = up->typeId;
        const ClassLayout* layout = nullptr;
        if (typeId != 0) {
            try {
                layout = OperatorCatalog::standard().layout(typeId);
            } catch (const std::logic_error&) {
            }
        }
        line.field = layout ? layout->findField(source.tokens[0].text) : -1;
    } else if (line.role == Role::Value) {
        // The parent is a Field or another Value, so copying from it carries the node and field
        // down through any depth of nested values.
        line.node = up->node;
        line.field = up->field;
    }
}

// Appends in line order, which is why definition finds the earliest line first and uses lists them
// from top to bottom.
void ProjectIndex::addUses(std::size_t i)
{
    const IndexedLine& line = lines_[i];
    const std::vector<Token>& tokens = line.source->tokens;
    const Scope scope = scopeOf(line.area);
    const auto use = [&](const Token& token, bool definition) {
        if (token.kind == Token::Word && isName(token.text))
            labels_.push_back({token.text, scope, static_cast<int>(i), token.column, definition});
    };
    switch (line.role) {
    case Role::Node:
        if (tokens.size() > 2 && tokens[1].kind == Token::Colon)
            use(tokens[0], true);
        return;
    case Role::Link:
        // A link still being typed, such as "a ->", records nothing until its right side is there.
        if (tokens.size() > 2 && isWord(tokens[1], "->")) {
            use(tokens[0], false);
            use(tokens[2], false);
        }
        return;
    case Role::Clip:
        if (tokens.size() > 1 && isWord(tokens[0], "clip"))
            use(tokens[1], false);
        return;
    case Role::Binding:
        if (tokens.size() > 2 && tokens[1].kind == Token::Equals)
            use(tokens[2], false);
        return;
    case Role::Field:
    case Role::Value: break;
    default: return;
    }
    // A line with no equals sign, or with nothing after it, names no label.
    const auto equals = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == Token::Equals; });
    if (equals == tokens.end() || equals + 1 == tokens.end())
        return;
    const std::span<const Token> rest(equals + 1, tokens.end());
    if (isWord(rest[0], "link")) {
        if (rest.size() > 1)
            use(rest[1], false);
        return;
    }
    if (isWord(rest[0], "sync")) {
        // The linear search keeps each name once, in the order of first appearance.
        for (const Token& t : rest.subspan(1))
            if (t.kind == Token::String && std::find(syncTracks_.begin(), syncTracks_.end(), t.text) == syncTracks_.end())
                syncTracks_.push_back(t.text);
        return;
    }
    // Whether a word is a label or an ordinary value depends on the field, so a node of unknown
    // class contributes no uses from its expressions.
    const LayoutField* field = layoutField(line.node >= 0 ? lines_[static_cast<std::size_t>(line.node)].typeId : 0,
                                           line.field);
    if (!field || !isFieldExpression(*field, rest))
        return;
    // An expression's labels, also where a word holds several pieces ("0.2*kick").
    for (const Token& t : rest) {
        if (t.kind != Token::Word)
            continue;
        // Cuts the word at operators and keeps each piece's own column. For "0.2*kick" at column
        // 9, "kick" begins at offset 4 and is recorded at column 13.
        for (std::size_t at = 0; at < t.text.size();) {
            std::size_t end = t.text.find_first_of("+-*/", at);
            if (end == std::string::npos)
                end = t.text.size();
            const std::string piece = t.text.substr(at, end - at);
            // Function words and the field's own named values are not labels, so renaming a label
            // with the same spelling leaves them alone.
            if (isName(piece) && piece != "min" && piece != "max" && piece != "clamp" && !isNamedValue(field, piece))
                labels_.push_back({piece, scope, static_cast<int>(i), t.column + static_cast<int>(at), false});
            at = end + 1;
        }
    }
}

int ProjectIndex::fileIndex(std::string_view path) const
{
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i] == path)
            return static_cast<int>(i);
    return -1;
}

std::string_view ProjectIndex::expandedText(int line) const
{
    return line >= 1 && line <= static_cast<int>(textLines_.size()) ? textLines_[static_cast<std::size_t>(line) - 1]
                                                                     : std::string_view();
}

std::string_view ProjectIndex::fileText(int file, int line) const
{
    const int expanded = expandedLine(file, line);
    if (expanded == 0)
        return {};
    // The expanded text carries the include's indentation, which the file itself does not have.
    // The clamp covers lines shorter than the shift, such as blank ones.
    const std::string_view text = expandedText(expanded);
    const int shift = map_.origin(expanded).indent;
    return text.substr(std::min<std::size_t>(static_cast<std::size_t>(shift), text.size()));
}

int ProjectIndex::lineAt(int file, int line) const
{
    const int expanded = expandedLine(file, line);
    return expanded > 0 && expanded < static_cast<int>(byExpanded_.size()) ? byExpanded_[static_cast<std::size_t>(expanded)]
                                                                           : -1;
}

int ProjectIndex::parentFor(int expanded, int indent) const
{
    // Walks backwards to the nearest earlier line with a smaller indent. After lines indented 0, 4
    // and 8, a new line at 4 passes over the 8 and the 4 and lands under the 0.
    for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i) {
        const IndexedLine& line = lines_[static_cast<std::size_t>(i)];
        if (line.source->number >= expanded || line.role == Role::Unread)
            continue;
        if (line.source->indent < indent)
            return i;
    }
    return -1;
}

int ProjectIndex::tokenAt(int line, int column) const
{
    if (line < 0 || line >= static_cast<int>(lines_.size()))
        return -1;
    const std::vector<Token>& tokens = lines_[static_cast<std::size_t>(line)].source->tokens;
    // Both ends count as covered, so a cursor right behind a word still finds it; where two tokens
    // share a column, the earlier one wins.
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (column >= tokens[t].column && column <= tokens[t].end)
            return static_cast<int>(t);
    return -1;
}

const LabelUse* ProjectIndex::labelAt(int line, int column) const
{
    // "kick" at column 5 is found from column 5 through 9, the last being just behind its final
    // letter.
    for (const LabelUse& use : labels_)
        if (use.line == line && column >= use.column && column <= use.column + static_cast<int>(use.label.size()))
            return &use;
    return nullptr;
}

const LabelUse* ProjectIndex::definition(std::string_view label, Scope scope) const
{
    // When a label is defined twice in one scope, the first definition is returned.
    for (const LabelUse& use : labels_)
        if (use.definition && use.scope == scope && use.label == label)
            return &use;
    return nullptr;
}

// The definition is among the results; callers that want only the references must filter on its
// flag.
std::vector<const LabelUse*> ProjectIndex::uses(std::string_view label, Scope scope) const
{
    std::vector<const LabelUse*> out;
    for (const LabelUse& use : labels_)
        if (use.scope == scope && use.label == label)
            out.push_back(&use);
    return out;
}

} // namespace zf::lsp
