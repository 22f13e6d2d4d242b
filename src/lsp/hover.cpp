/*
 * Answers a hover request with Markdown text for the token under the cursor. hover finds the
 * indexed line and its token, then tries a label, a node's class name, and a field or one of its
 * named values, in that order. When none of these gives text, a word is tried as a musical time. A
 * null result means there is nothing to show.
 */
#include "lsp/class_notes.h"
#include "lsp/requests.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"

namespace zf::lsp {

namespace {

std::string where(const ProjectIndex& index, const IndexedLine& line)
{
    const std::string& path = index.files()[static_cast<std::size_t>(line.file)];
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + ":" + std::to_string(line.line);
}

std::string labelText(const ProjectIndex& index, const LabelUse& use)
{
    const LabelUse* definition = index.definition(use.label, use.scope);
    if (!definition)
        return "**" + use.label + "**: no node has this label";
    const IndexedLine& node = index.lines()[static_cast<std::size_t>(definition->line)];
    // A node whose typeId is 0 is called "a node" and gets no sentence about its purpose.
    const TypeInfo* type = node.typeId ? findType(node.typeId) : nullptr;
    std::string text = "**" + use.label + "**: " + (type ? type->name : "a node") + ", " + where(index, node);
    if (node.typeId)
        text += "\n\n" + classPurpose(node.typeId) + ".";
    return text;
}

// A musical time read against the music's clock: seconds, bar and beat, section.
std::string timeText(const std::string& word)
{
    // Position is tried before Duration, so a word that reads as both is explained as a position.
    // A word of the right form that still fails to parse (a non-empty problem) moves on to the
    // next kind.
    for (TimeKind kind : {TimeKind::Position, TimeKind::Duration}) {
        if (!isMusicalTime(word, kind))
            continue;
        double seconds = 0;
        if (!parseMusicalTime(word, kind, builtinTempoMap(), seconds).empty())
            continue;
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", seconds);
        std::string text = "`" + word + "` = " + number + " s";
        if (kind == TimeKind::Position) {
            const TempoMap& tempo = builtinTempoMap();
            const std::string section = tempo.sectionAt(seconds);
            text += ", bar.beat " + tempo.barBeatAt(seconds) + (section.empty() ? "" : ", section " + section);
        } else {
            text += " (a duration)";
        }
        return text;
    }
    return {};
}

} // namespace

Json hover(const Cursor& cursor)
{
    if (cursor.lineIndex < 0)
        return nullptr;
    const ProjectIndex& index = *cursor.index;
    const IndexedLine& line = index.lines()[static_cast<std::size_t>(cursor.lineIndex)];
    const int t = index.tokenAt(cursor.lineIndex, cursor.column);
    if (t < 0)
        return nullptr;
    const Token& token = line.source->tokens[static_cast<std::size_t>(t)];
    std::string text;
    if (const LabelUse* use = index.labelAt(cursor.lineIndex, cursor.column)) {
        text = labelText(index, *use);
    } else if (line.role == Role::Node && line.typeId && token.kind == Token::Word && findType(token.text.c_str()) &&
               findType(token.text.c_str())->id == line.typeId) {
        text = classMarkdown(line.typeId);
    } else if ((line.role == Role::Field || line.role == Role::Value) && line.node >= 0) {
        const ClassLayout* layout = layoutOf(index.lines()[static_cast<std::size_t>(line.node)].typeId);
        // A negative field number means the line has no known field, and must not be used as an
        // index into the layout.
        const LayoutField* field =
            layout && line.field >= 0 ? &layout->fields[static_cast<std::size_t>(line.field)] : nullptr;
        if (field && line.role == Role::Field && t == 0) {
            text = fieldMarkdown(*field);
        } else if (field) {
            // Just the hovered token is compared, so of several names on a line the one under the
            // cursor is explained.
            for (const NamedValue& v : field->values)
                if (token.text == v.name)
                    text = "`" + token.text + "` = " + std::to_string(v.value) + " (" + field->name + ")";
        }
    }
    if (text.empty() && token.kind == Token::Word)
        text = timeText(token.text);
    if (text.empty())
        return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", text}}},
            {"range", indexRange(index, cursor.lineIndex, token.column, token.end - token.column)}};
}

} // namespace zf::lsp
