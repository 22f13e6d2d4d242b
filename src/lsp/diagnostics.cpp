/*
 * Turns the problems found by the compiler or the lexer into the protocol's diagnostics. A project
 * is checked as a whole and its results are grouped by file, while a loose piece is only lexed.
 * Both paths build their entries with diagnostic(), which marks the span that problemRange works
 * out.
 */
#include "lsp/diagnostics.h"

#include "project/project_check.h"
#include "project/text_format/source_lexer.h"

namespace zf::lsp {

namespace {

constexpr int severityError = 1;
constexpr int severityWarning = 2;

Json diagnostic(std::string_view lineText, const Diagnostic& d, int severity)
{
    return {{"range", problemRange(lineText, d.pos.line, d.pos.column)},
            {"severity", severity},
            {"source", "zfproj"},
            {"message", d.message}};
}

} // namespace

Json problemRange(std::string_view lineText, int line, int column)
{
    // These defaults serve column 0: from the first visible character to the end of the line, or
    // from byte 0 when there are only spaces.
    std::size_t start = lineText.find_first_not_of(' ');
    std::size_t end = lineText.size();
    if (start == std::string_view::npos)
        start = 0;
    // Columns count from 1 and bytes from 0. In a = b, column 5 gives start 4, and the token's end
    // column 6 becomes byte 5, a length of 1. A column past the end is clamped to the line's size.
    if (column > 0) {
        start = std::min(static_cast<std::size_t>(column - 1), lineText.size());
        end = start;
        Diagnostics ignored;
        const SourceText tokens = lexSource(lineText, ignored);
        if (!tokens.lines.empty())
            for (const Token& token : tokens.lines.front().tokens)
                if (token.column == column)
                    end = static_cast<std::size_t>(token.end - 1);
        while (end == start && end < lineText.size() && lineText[end] != ' ')
            ++end; // no token starts there (a broken string): to the end of the word
    }
    return byteRange(lineText, line, static_cast<int>(start), static_cast<int>(end - start));
}

std::map<std::string, Json> projectDiagnostics(const std::string& project, Workspace& workspace)
{
    std::map<std::string, Json> out;
    // Files without problems get an empty array too, which lets old marks in the editor be
    // cleared.
    for (const std::string& file : workspace.index(project).files())
        out[file] = Json::array();
    const SourceCheck check = checkSource(workspace.text(project), project, workspace.reader());
    std::map<std::string, std::string> texts;
    const auto add = [&](const Diagnostic& d, int severity) {
        const std::string& file = d.file.empty() ? project : d.file;
        // Each file's text is fetched once, at its first problem.
        auto [text, fresh] = texts.try_emplace(file);
        if (fresh)
            text->second = workspace.text(file);
        Json& list = out[file];
        // A file the index did not list has just been created as null here and must become an
        // array.
        if (list.is_null())
            list = Json::array();
        list.push_back(diagnostic(lineOf(text->second, d.pos.line), d, severity));
    };
    for (const Diagnostic& d : check.errors)
        add(d, severityError);
    for (const Diagnostic& d : check.warnings)
        add(d, severityWarning);
    return out;
}

Json syntaxDiagnostics(std::string_view text)
{
    Diagnostics problems;
    lexSource(text, problems);
    Json out = Json::array();
    for (const Diagnostic& d : problems)
        out.push_back(diagnostic(lineOf(text, d.pos.line), d, severityError));
    return out;
}

} // namespace zf::lsp
