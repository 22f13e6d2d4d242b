/*
 * Works out what may be typed at the cursor and returns it as a JSON array of completion items.
 * The text left of the cursor is lexed, the indentation gives the parent line, and the parent's
 * role and area together with the number of finished tokens choose what is offered. The helpers
 * append to that one array from the project index, the class layouts, the tempo map and fixed word
 * lists. The half-typed word does not filter the items.
 */
#include <algorithm>
#include <cstdio>

#include "lsp/class_notes.h"
#include "lsp/requests.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/vocabulary.h"

namespace zf::lsp {

namespace {

// The protocol's CompletionItemKind.
enum ItemKind { Field = 5, Class = 7, Module = 9, Value = 12, Keyword = 14, Reference = 18, EnumMember = 20, Constant = 21 };

// Empty detail or notes are left out of the object instead of being sent as empty strings.
Json item(const std::string& label, int kind, const std::string& detail = {}, const std::string& notes = {})
{
    Json out = {{"label", label}, {"kind", kind}};
    if (!detail.empty())
        out["detail"] = detail;
    if (!notes.empty())
        out["documentation"] = {{"kind", "markdown"}, {"value", notes}};
    return out;
}

void words(Json& items, std::initializer_list<std::string_view> list)
{
    for (std::string_view w : list)
        items.push_back(item(std::string(w), Keyword));
}

void classes(Json& items)
{
    for (int id : nodeClasses())
        items.push_back(item(findType(id)->name, Class, findType(id)->base, classPurpose(id) + "."));
}

void labels(Json& items, const ProjectIndex& index, Scope scope)
{
    // Only definitions count, so a label that many lines use is not repeated for each use. A type
    // id of 0 is tested before findType, which would return nullptr for it.
    for (const LabelUse& use : index.labels()) {
        if (!use.definition || use.scope != scope)
            continue;
        const int typeId = index.lines()[static_cast<std::size_t>(use.line)].typeId;
        items.push_back(item(use.label, Reference, typeId ? findType(typeId)->name : ""));
    }
}

// Clip times: the sections by name and every bar, on the music's clock.
void times(Json& items)
{
    const TempoMap& tempo = builtinTempoMap();
    const auto seconds = [](double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f s", s);
        return std::string(text);
    };
    for (const TempoMap::Section& section : tempo.sections)
        items.push_back(item("@" + section.name, Constant,
                             "bar " + std::to_string(section.startBar) + ", " + seconds(tempo.barStart(section.startBar))));
    // Bars count from 1 up to and including tempo.bars. A bar that lies in no section shows its
    // time alone.
    for (int bar = 1; bar <= tempo.bars; ++bar) {
        const std::string section = tempo.sectionAt(tempo.barStart(bar));
        items.push_back(item("@" + std::to_string(bar), Value,
                             seconds(tempo.barStart(bar)) + (section.empty() ? "" : ", " + section)));
    }
}

// The fields of the node on line `node` that none of its lines writes yet.
void unwrittenFields(Json& items, const ProjectIndex& index, int node)
{
    const IndexedLine& line = index.lines()[static_cast<std::size_t>(node)];
    const ClassLayout* layout = line.typeId ? layoutOf(line.typeId) : nullptr;
    if (!layout)
        return;
    // One flag for each field of the layout, at the same index. Lines whose name matched no field
    // carry a negative index and must be skipped before indexing.
    std::vector<bool> written(layout->fields.size(), false);
    for (const IndexedLine& child : index.lines())
        if (child.parent == node && child.role == Role::Field && child.field >= 0)
            written[static_cast<std::size_t>(child.field)] = true;
    for (std::size_t f = 0; f < layout->fields.size(); ++f) {
        if (written[f])
            continue;
        Json entry = item(layout->fields[f].name, Field, fieldKindText(layout->fields[f]), fieldMarkdown(layout->fields[f]));
        // The label shows the bare name, but the equals sign is inserted with it. The next request
        // then sees two finished tokens, the name and the sign, and offers the field's values.
        entry["insertText"] = layout->fields[f].name + " = ";
        items.push_back(std::move(entry));
    }
}

// What may follow `name =` on a field line of the node on line `node`.
void fieldValues(Json& items, const ProjectIndex& index, int node, const std::string& name)
{
    const IndexedLine& line = index.lines()[static_cast<std::size_t>(node)];
    const ClassLayout* layout = line.typeId ? layoutOf(line.typeId) : nullptr;
    // An unknown class and an unknown field name both end up as -1 and offer nothing.
    const int f = layout ? layout->findField(name) : -1;
    if (f < 0)
        return;
    const LayoutField& field = layout->fields[static_cast<std::size_t>(f)];
    for (const NamedValue& v : field.values)
        items.push_back(item(v.name, EnumMember, std::to_string(v.value)));
    // A parameter can be driven as well as set: one component takes a curve, several take curves.
    // Labels are added only for a scalar without named values, and only from the scope of the
    // node's own area.
    if (field.kind == BlobField::Parameter) {
        words(items, {"link", field.shape.isScalar() ? "curve" : "curves", "sync"});
        if (field.shape.isScalar() && field.values.empty())
            labels(items, index, scopeOf(line.area));
    }
}

// The settings not bound yet.
void unboundSettings(Json& items, const ProjectIndex& index, int header)
{
    // A setting counts as bound when a direct child of the header starts with its word. Lines
    // without tokens are skipped before tokens[0] is read.
    for (std::string_view word : settingWords) {
        bool bound = false;
        for (const IndexedLine& line : index.lines())
            if (line.parent == header && !line.source->tokens.empty() && line.source->tokens[0].text == word)
                bound = true;
        if (!bound)
            items.push_back(item(std::string(word), Keyword));
    }
}

bool isPunctuation(const Token& token, Token::Kind kind) { return token.kind == kind; }

} // namespace

Json completion(const Cursor& cursor)
{
    Json items = Json::array();
    if (cursor.file < 0)
        return items;
    const ProjectIndex& index = *cursor.index;
    const std::string prefix = cursor.text.substr(0, static_cast<std::size_t>(cursor.byte));

    // Inside a string after `sync`: the track names used so far.
    if (std::count(prefix.begin(), prefix.end(), '"') % 2 == 1) {
        // An odd number of quotes means the last one is still open. Spaces before it are skipped,
        // then the four bytes ending there are compared. With a = sync and a space before the
        // quote, the quote is at 9, end is 7 and the comparison starts at 4. In any other string
        // nothing is offered.
        const std::size_t quote = prefix.rfind('"');
        const std::size_t end = prefix.find_last_not_of(' ', quote == 0 ? 0 : quote - 1);
        if (quote >= 4 && end != std::string::npos && end >= 3 && prefix.compare(end - 3, 4, "sync") == 0)
            for (const std::string& track : index.syncTracks())
                items.push_back(item(track, Value, "sync track"));
        return items;
    }

    // A half-typed line often fails to lex cleanly, so its problems are dropped and the tokens
    // that were read are used.
    Diagnostics ignored;
    const SourceText lexed = lexSource(prefix, ignored);
    std::vector<Token> done = lexed.lines.empty() ? std::vector<Token>{} : lexed.lines.front().tokens;
    // Token ends are columns counted from 1, just past the last character: for the prefix cl the
    // size is 2 and the end is 3. The unfinished word must go, or the counts below would be one
    // too high.
    if (!done.empty() && done.back().kind == Token::Word && done.back().end == static_cast<int>(prefix.size()) + 1)
        done.pop_back(); // the word being typed
    // On a blank line, or with the cursor among the leading spaces, the cursor's own position is
    // the indentation. A cursor after four spaces thus looks for a parent at indent 4.
    const std::size_t firstVisible = cursor.text.find_first_not_of(' ');
    const int indent = firstVisible == std::string::npos || static_cast<int>(firstVisible) >= cursor.byte
                           ? cursor.byte
                           : static_cast<int>(firstVisible);
    // The index has its own line numbering, so the file's line is mapped first, and the indent is
    // shifted to match that line before the parent is searched. Without a mapped line there is no
    // parent.
    const int expanded = index.expandedLine(cursor.file, cursor.line);
    const int parent = expanded > 0 ? index.parentFor(expanded, indent + index.shiftAt(expanded)) : -1;
    const IndexedLine* up = parent >= 0 ? &index.lines()[static_cast<std::size_t>(parent)] : nullptr;

    // Outside every section only a section word can start a line, and nothing may follow it here.
    // A standalone index goes on instead, and the defaults below treat its top level as lines
    // right under a graph header.
    if (!up && !index.standalone()) {
        if (done.empty())
            for (std::string_view w : sectionWords)
                items.push_back(item(std::string(w), Module));
        return items;
    }
    const Area area = up ? up->area : Area::Graph;
    const Role above = up ? up->role : Role::Header;
    const Scope scope = scopeOf(area);
    // The count of finished tokens names the slot being filled, so each branch below follows the
    // word order of its kind of line.
    const std::size_t n = done.size();
    const auto lastIs = [&](std::string_view word) { return n > 0 && done[n - 1].text == word; };

    if (above == Role::Header && area == Area::LoadingScreen) {
        if (n == 0)
            words(items, {graphWord, linksWord});
    } else if (above == Role::Node || ((above == Role::Header || above == Role::Include) &&
                                       (area == Area::Graph || area == Area::LoadingGraph))) {
        // A fresh line under a node can be a field or an input node, so both are offered; right
        // under a header or an include only classes fit. After a name and a colon the class is
        // next.
        if (n == 0) {
            if (above == Role::Node)
                unwrittenFields(items, index, parent);
            classes(items);
        } else if (n == 2 && isPunctuation(done[1], Token::Colon)) {
            classes(items);
        } else if (above == Role::Node && n >= 2 && isPunctuation(done[1], Token::Equals)) {
            // Straight after the equals sign come the field's values. Later on, labels are offered
            // only where an operand can start: after link, an opening bracket, a comma or an
            // arithmetic sign.
            if (n == 2)
                fieldValues(items, index, parent, done[0].text);
            else if (lastIs("link") || lastIs("(") || lastIs(",") || lastIs("+") || lastIs("-") || lastIs("*") ||
                     lastIs("/"))
                labels(items, index, scope);
        }
    } else if (above == Role::Header && (area == Area::Links || area == Area::LoadingLinks)) {
        // A link reads label, arrow, label, at: counts 0 and 2 take labels, 1 takes the arrow and
        // 3 takes at.
        if (n == 0 || (n == 2 && lastIs("->")))
            labels(items, index, scope);
        else if (n == 1)
            words(items, {"->"});
        else if (n == 3)
            words(items, {"at"});
    } else if (above == Role::Header && area == Area::Timeline) {
        if (n == 0)
            words(items, {"track"});
    } else if (above == Role::Track) {
        // A clip line fills up as clip, label, from, time, to, time. Count 1 offers labels, 2
        // from, 4 to, and 6 or more the options. Times depend on the last word, so that test comes
        // before the counts.
        if (n == 0)
            words(items, {"clip"});
        else if (n == 1 && lastIs("clip"))
            labels(items, index, Scope::Main);
        else if (lastIs("from") || lastIs("to"))
            times(items);
        else if (n == 2)
            words(items, {"from"});
        else if (n == 4)
            words(items, {"to"});
        else if (n >= 6)
            words(items, {"offset", "scale"});
    } else if (above == Role::Header && area == Area::Settings) {
        // The first word offers settings this header has not bound; after the equals sign come
        // labels of the main scope.
        if (n == 0)
            unboundSettings(items, index, parent);
        else if (n == 2 && isPunctuation(done[1], Token::Equals))
            labels(items, index, Scope::Main);
    } else if (above == Role::Header && area == Area::Sync) {
        if (n == 0)
            words(items, {"tracks", "rowsPerBeat"});
    }
    return items;
}

} // namespace zf::lsp
