/*
 * Builds the outline, the folding ranges and the formatting edit of one document. documentSymbols
 * reads the project index, which can hold lines of several files, and makes its tree in three
 * passes: the end of each block, a flat list of symbols with parent numbers, then the nesting.
 * foldingRanges and formatting work from the text alone. Lines are counted from 1 in the sources
 * and from 0 in the results.
 */
#include <algorithm>

#include "lsp/requests.h"
#include "project/text_format/source_lexer.h"
#include "project/text_format/source_style.h"
#include "lsp/utf16_columns.h"

namespace zf::lsp {

namespace {

// The protocol's SymbolKind.
enum SymbolKind { Namespace = 3, Array = 18, Object = 19, Event = 24 };

// Symbols nest no deeper than this; deeper ones join the one at this depth.
constexpr int maxSymbolDepth = 32;

// The links are numbers in the list, not pointers, because the vector moves its elements as it
// grows.
struct Symbol {
    Json json;
    int parent = -1; // in the list of symbols
    std::vector<int> children;
};

} // namespace

Json documentSymbols(const ProjectIndex& index, int file)
{
    const std::vector<IndexedLine>& lines = index.lines();
    // The last line of each line's block (the lines under it come right after it).
    std::vector<int> last(lines.size());
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        last[static_cast<std::size_t>(i)] = std::max(last[static_cast<std::size_t>(i)], i);
        const int parent = lines[static_cast<std::size_t>(i)].parent;
        if (parent >= 0)
            last[static_cast<std::size_t>(parent)] =
                std::max(last[static_cast<std::size_t>(parent)], last[static_cast<std::size_t>(i)]);
    }
    std::vector<Symbol> symbols;
    std::vector<int> symbolOf(lines.size(), -1);
    std::vector<int> depthOf;
    std::vector<int> trackCount(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const IndexedLine& line = lines[i];
        if (line.file != file || line.role == Role::Unread)
            continue;
        const std::vector<Token>& tokens = line.source->tokens;
        std::string name;
        std::string detail;
        int kind = 0;
        const Token* selection = &tokens[0];
        if (line.role == Role::Header) {
            name = tokens[0].text;
            kind = Namespace;
        } else if (line.role == Role::Node && tokens.size() > 2 && tokens[1].kind == Token::Colon) {
            name = tokens[0].text;
            detail = tokens[2].text;
            kind = Object;
        } else if (line.role == Role::Track) {
            const int parent = line.parent;
            // Counted by parent line, so the numbers start at 1 again under each parent. A track
            // without a parent is "track 1".
            name = "track " + std::to_string(parent >= 0 ? ++trackCount[static_cast<std::size_t>(parent)] : 1);
            kind = Array;
        } else if (line.role == Role::Clip && tokens.size() > 1) {
            name = "clip " + tokens[1].text;
            for (std::size_t t = 2; t < tokens.size(); ++t)
                detail += (detail.empty() ? "" : " ") + tokens[t].text;
            kind = Event;
            selection = &tokens[1];
        } else {
            continue;
        }
        // The nearest enclosing symbol of the same file.
        int parent = line.parent;
        while (parent >= 0 && symbolOf[static_cast<std::size_t>(parent)] < 0)
            parent = lines[static_cast<std::size_t>(parent)].parent;
        int up = parent >= 0 ? symbolOf[static_cast<std::size_t>(parent)] : -1;
        // With the limit at 32, depths run from 0 to 31. A symbol found under one of depth 31 goes
        // up to that one's parent at depth 30, and so gets depth 31 itself, beside it.
        while (up >= 0 && depthOf[static_cast<std::size_t>(up)] + 1 >= maxSymbolDepth)
            up = symbols[static_cast<std::size_t>(up)].parent;
        const IndexedLine& end = lines[static_cast<std::size_t>(last[i])];
        // The block may end in a line of another file, whose number means nothing here; the range
        // then covers just the symbol's own line.
        const int endLine = end.file == file ? end.line : line.line;
        const std::string_view endText = index.fileText(file, endLine);
        Symbol symbol;
        symbol.json = {{"name", name},
                       {"kind", kind},
                       {"range", range(line.line - 1, 0, endLine - 1, utf16Column(endText, static_cast<int>(endText.size())))},
                       {"selectionRange", indexRange(index, static_cast<int>(i), selection->column,
                                                     selection->end - selection->column)}};
        if (!detail.empty())
            symbol.json["detail"] = detail;
        symbol.parent = up;
        // size() is the number this symbol is about to get, so these links have to be set before
        // the push_back.
        symbolOf[i] = static_cast<int>(symbols.size());
        depthOf.push_back(up >= 0 ? depthOf[static_cast<std::size_t>(up)] + 1 : 0);
        if (up >= 0)
            symbols[static_cast<std::size_t>(up)].children.push_back(static_cast<int>(symbols.size()));
        symbols.push_back(std::move(symbol));
    }
    // Children are later in the list than their parents: put them in from the last up.
    for (int s = static_cast<int>(symbols.size()) - 1; s >= 0; --s) {
        Symbol& symbol = symbols[static_cast<std::size_t>(s)];
        if (symbol.children.empty())
            continue;
        Json children = Json::array();
        // Moving a child takes its json out of the list, so its own children must be inside it by
        // now. In the other order they would be lost from the outline.
        for (int c : symbol.children)
            children.push_back(std::move(symbols[static_cast<std::size_t>(c)].json));
        symbol.json["children"] = std::move(children);
    }
    Json out = Json::array();
    for (Symbol& symbol : symbols)
        if (symbol.parent < 0)
            out.push_back(std::move(symbol.json));
    return out;
}

Json foldingRanges(std::string_view text)
{
    Diagnostics ignored;
    const SourceText source = lexSource(text, ignored);
    std::vector<int> lastLine(source.lines.size());
    // From the last up, because a line's children come later in the list and their last lines must
    // be known first.
    for (int i = static_cast<int>(source.lines.size()) - 1; i >= 0; --i) {
        const SourceLine& line = source.lines[static_cast<std::size_t>(i)];
        int last = line.number;
        for (std::size_t c : line.children)
            last = std::max(last, lastLine[c]);
        lastLine[static_cast<std::size_t>(i)] = last;
    }
    Json out = Json::array();
    for (std::size_t i = 0; i < source.lines.size(); ++i)
        if (lastLine[i] > source.lines[i].number)
            out.push_back({{"startLine", source.lines[i].number - 1}, {"endLine", lastLine[i] - 1}});
    return out;
}

Json formatting(std::string_view text)
{
    Diagnostics problems;
    const std::optional<std::string> formatted = formatSource(text, problems);
    if (!formatted) {
        // Relies on formatSource leaving at least one problem whenever it returns no text.
        const Diagnostic& first = problems.front();
        throw RequestError(error_code::requestFailed, "cannot format: line " + std::to_string(first.pos.line) + ": " +
                                                          first.message);
    }
    if (*formatted == text)
        return Json::array();
    const int lines = lineCount(text);
    const std::string_view lastLine = lineOf(text, lines);
    return Json::array({{{"range", range(0, 0, lines - 1, utf16Column(lastLine, static_cast<int>(lastLine.size())))},
                         {"newText", *formatted}}});
}

} // namespace zf::lsp
