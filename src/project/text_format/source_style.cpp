#include "project/text_format/source_style.h"

#include <vector>

#include "project/text_format/source_lexer.h"

namespace zf {

namespace {

// What goes between two neighbouring tokens; `spaced` says whether the line had white space
// there.
std::string_view gapBetween(const Token& left, const Token& right, bool spaced)
{
    if (right.kind == Token::Comma || right.kind == Token::Close || right.kind == Token::Colon ||
        left.kind == Token::Open)
        return "";
    if (left.kind == Token::Comma || left.kind == Token::Colon || left.kind == Token::Equals ||
        right.kind == Token::Equals)
        return " ";
    return spaced ? " " : "";
}

std::string_view trimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::size_t firstVisible(std::string_view line)
{
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// The tokens of one line, or nothing when the lexer cannot read it.
std::optional<std::vector<Token>> lineTokens(std::string_view line)
{
    Diagnostics problems;
    SourceText text = lexSource(line, problems);
    if (!problems.empty())
        return std::nullopt;
    if (text.lines.empty())
        return std::vector<Token>{};
    return std::move(text.lines.front().tokens);
}

} // namespace

std::string styleLine(std::string_view line, int depth)
{
    line = trimRight(line);
    const std::size_t start = firstVisible(line);
    if (start == line.size())
        return {};
    std::string out(static_cast<std::size_t>(depth * styleIndentStep), ' ');
    const std::string_view body = line.substr(start);
    const std::optional<std::vector<Token>> tokens = lineTokens(body);
    if (!tokens) {
        out += body;
        return out;
    }
    std::size_t end = 0; // just past the last token written, in `body`
    for (std::size_t i = 0; i < tokens->size(); ++i) {
        const Token& token = (*tokens)[i];
        const std::size_t from = static_cast<std::size_t>(token.column) - 1;
        if (i > 0)
            out += gapBetween((*tokens)[i - 1], token, from > end);
        out += body.substr(from, static_cast<std::size_t>(token.end - token.column));
        end = static_cast<std::size_t>(token.end) - 1;
    }
    // A comment: after the tokens with the gap as written (at least one space), or alone.
    const std::string_view rest = body.substr(end);
    const std::size_t comment = firstVisible(rest);
    if (comment < rest.size()) {
        if (!tokens->empty())
            out += comment > 0 ? rest.substr(0, comment) : " ";
        out += rest.substr(comment);
    }
    return out;
}

std::optional<std::string> formatSource(std::string_view text, Diagnostics& problems)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const bool marked = text.substr(0, byteOrderMark.size()) == byteOrderMark;
    if (marked)
        text.remove_prefix(byteOrderMark.size());
    const SourceText source = lexSource(text, problems);
    if (!problems.empty())
        return std::nullopt;

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Lines numbered from 1; -1 for lines without tokens (blank or a comment).
    std::vector<int> depth(lines.size() + 1, -1);
    // Parents come before their children.
    std::vector<int> lineDepth(source.lines.size(), 0);
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
        for (std::size_t c : source.lines[i].children)
            lineDepth[c] = lineDepth[i] + 1;
        depth[static_cast<std::size_t>(source.lines[i].number)] = lineDepth[i];
    }
    // A comment line is indented as the next line with tokens, or not at all at the end.
    int below = 0;
    for (std::size_t n = lines.size(); n >= 1; --n) {
        if (depth[n] < 0)
            depth[n] = -1 - below; // kept apart from the lines with tokens until written
        else
            below = depth[n];
    }
    std::string out(marked ? byteOrderMark : "");
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const int d = depth[n] < 0 ? -1 - depth[n] : depth[n];
        out += styleLine(lines[n - 1], d);
        if (n < lines.size())
            out += '\n';
    }
    return out;
}

} // namespace zf
