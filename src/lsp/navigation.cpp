/*
 * Answers go-to-definition, find-references and rename requests. Each takes the label under the
 * cursor and asks the index for the definition or the uses that share its name and scope;
 * definition looks for an include line first. locationOf turns what is found into a URI and a
 * range. No file is changed: rename returns the edits for the editor to make.
 */
#include <filesystem>

#include "lsp/file_uri.h"
#include "lsp/requests.h"
#include "project/text_format/source_lexer.h"
#include "project/text_format/token_cursor.h"

namespace zf::lsp {

namespace {

const LabelUse* labelUnder(const Cursor& cursor)
{
    return cursor.lineIndex < 0 ? nullptr : cursor.index->labelAt(cursor.lineIndex, cursor.column);
}

Json locationOf(const ProjectIndex& index, const LabelUse& use)
{
    return indexLocation(index, use.line, use.column, static_cast<int>(use.label.size()));
}

// The file an `include "FILE"` line names, when the cursor is on one.
std::optional<std::string> includedFile(const Cursor& cursor)
{
    // The cursor's line is lexed by itself, so this works even where the index has no entry for
    // it. The cursor may be anywhere on the line.
    Diagnostics ignored;
    const SourceText line = lexSource(cursor.text, ignored);
    if (line.lines.empty())
        return std::nullopt;
    const std::vector<Token>& tokens = line.lines.front().tokens;
    if (tokens.size() < 2 || tokens[0].kind != Token::Word || tokens[0].text != "include" ||
        tokens[1].kind != Token::String)
        return std::nullopt;
    // FILE is taken relative to the including file's folder: "../lib/b" in /p/songs/a gives
    // /p/lib/b. The path is worked out as text, without asking whether the file exists.
    const std::filesystem::path base = std::filesystem::path(cursor.path).parent_path();
    return (base / tokens[1].text).lexically_normal().string();
}

} // namespace

Json definition(const Cursor& cursor)
{
    if (const std::optional<std::string> file = includedFile(cursor))
        return {{"uri", uriOfPath(*file)}, {"range", range(0, 0, 0, 0)}};
    const LabelUse* use = labelUnder(cursor);
    if (!use)
        return nullptr;
    const LabelUse* definition = cursor.index->definition(use->label, use->scope);
    return definition ? locationOf(*cursor.index, *definition) : Json(nullptr);
}

Json references(const Cursor& cursor, bool withDefinition)
{
    const LabelUse* use = labelUnder(cursor);
    if (!use)
        return nullptr;
    Json out = Json::array();
    for (const LabelUse* other : cursor.index->uses(use->label, use->scope))
        if (withDefinition || !other->definition)
            out.push_back(locationOf(*cursor.index, *other));
    return out;
}

Json prepareRename(const Cursor& cursor)
{
    const LabelUse* use = labelUnder(cursor);
    if (!use)
        return nullptr;
    return indexRange(*cursor.index, use->line, use->column, static_cast<int>(use->label.size()));
}

Json rename(const Cursor& cursor, const std::string& newName)
{
    const LabelUse* use = labelUnder(cursor);
    if (!use)
        throw RequestError(error_code::requestFailed, "there is no label here to rename");
    if (!isName(newName))
        throw RequestError(error_code::invalidParams,
                           "'" + newName + "' is not a label: a letter or _, then letters, digits and _");
    // Renaming to the same name passes. Any other name must be free in this scope, or two nodes
    // would share one label.
    if (newName != use->label && cursor.index->definition(newName, use->scope))
        throw RequestError(error_code::requestFailed, "another node is labelled '" + newName + "' already");
    Json changes = Json::object();
    for (const LabelUse* other : cursor.index->uses(use->label, use->scope)) {
        // uses holds the definition too, so it is renamed together with its references. A new URI
        // key starts as null, which push_back turns into an array.
        const Json location = locationOf(*cursor.index, *other);
        changes[location["uri"].get<std::string>()].push_back({{"range", location["range"]}, {"newText", newName}});
    }
    return {{"changes", changes}};
}

} // namespace zf::lsp
