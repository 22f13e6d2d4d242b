/*
 * Turns positions of a compiled document back into whole lines of the files they were written in,
 * and rewrites those files line by line. SourceLines keeps a copy of each text split into lines
 * and finds a node's block through the compiled project's source map. LineEdits only records
 * changes; apply() sorts them per file and carries them out on the texts handed to it. Both leave
 * a leading byte order mark out of the lines, so a line number taken from one means the same line
 * in the other. Lines count from 1, and an edit's numbers refer to the texts before any edit.
 */
#include "project/text_format/source_blocks.h"

#include <algorithm>
#include <stdexcept>

#include "project/text_format/source_lexer.h"

namespace zf {

// A newline ends a line and does not start another: "a\nb\n" and "a\nb" both give two lines, and
// an empty text gives none. A '\r' before the newline stays part of its line.
std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(at));
            break;
        }
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Only spaces count, so a tab ends the indentation. A line of nothing but spaces is indented by
// its whole length.
int indentOfLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return static_cast<int>(first == std::string_view::npos ? line.size() : first);
}

std::vector<Token> lineTokens(std::string_view line)
{
    // The line is lexed on its own, so token columns count from its start. What the lexer reports
    // is dropped, and the caller gets whatever tokens were made.
    Diagnostics ignored;
    const SourceText text = lexSource(line, ignored);
    return text.lines.empty() ? std::vector<Token>{} : text.lines.front().tokens;
}

std::string replaceToken(std::string_view line, const Token& token, std::string_view text)
{
    // Columns count from 1 and `end` is the column just past the token: one with column 5 and end
    // 8 covers bytes 4 to 6, so the copy resumes at byte 7.
    const auto from = static_cast<std::size_t>(token.column - 1), to = static_cast<std::size_t>(token.end - 1);
    return std::string(line.substr(0, from)) + std::string(text) + std::string(line.substr(to));
}

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool holdsTokens(std::string_view line) { return !lineTokens(line).empty(); }

} // namespace

// `compiled` is kept by reference and has to outlive this object. The texts are copied, so later
// changes to them are not seen here.
SourceLines::SourceLines(const CompiledProject& compiled, const std::map<std::string, std::string>& texts,
                         std::string mainPath)
    : mainPath_(std::move(mainPath)), compiled_(compiled)
{
    for (const auto& [file, text] : texts) {
        std::string_view body = text;
        // The mark is kept by LineEdits::apply; the lines are counted as the compiler counts them.
        if (body.starts_with(byteOrderMark))
            body.remove_prefix(byteOrderMark.size());
        lines_[file] = splitLines(body);
    }
}

SourcePlace SourceLines::placeOf(SourcePos expanded) const
{
    // The source map translates the position held in a diagnostic, so an empty one carries it
    // there and back. No file name in the answer means the main file.
    Diagnostic d(expanded, "");
    compiled_.sourceMap.locate(d);
    return {d.file.empty() ? mainPath_ : d.file, d.pos.line};
}

const std::string& SourceLines::line(const SourcePlace& place) const
{
    // An unknown file throws std::out_of_range from at(); a line outside the file throws
    // std::invalid_argument.
    const std::vector<std::string>& lines = lines_.at(place.file);
    if (place.line < 1 || static_cast<std::size_t>(place.line) > lines.size())
        throw std::invalid_argument(place.file + " has no line " + std::to_string(place.line));
    return lines[static_cast<std::size_t>(place.line - 1)];
}

int SourceLines::lineCount(const std::string& file) const { return static_cast<int>(lines_.at(file).size()); }

int SourceLines::indentOf(const SourcePlace& place) const { return indentOfLine(line(place)); }

SourceBlock SourceLines::blockOf(SourcePos node) const
{
    const SourcePlace head = placeOf(node);
    SourceBlock block{head.file, head.line, head.line, indentOf(head)};
    const std::vector<std::string>& lines = lines_.at(head.file);
    for (int n = head.line + 1; n <= static_cast<int>(lines.size()); ++n) {
        const std::string& text = lines[static_cast<std::size_t>(n - 1)];
        if (!holdsTokens(text))
            continue;
        if (indentOfLine(text) <= block.indent)
            break;
        block.last = n;
    }
    return block;
}

std::vector<std::string> SourceLines::blockLines(const SourceBlock& block, int dropIndent, int addIndent) const
{
    std::vector<std::string> out;
    for (int n = block.first; n <= block.last; ++n) {
        const std::string& text = line({block.file, n});
        // No more is taken off than the line has, so a shallow comment inside the block loses no
        // text. Dropping 4 and adding 2 turns indent 6 into 4 and indent 3 into 2.
        const int drop = std::min(dropIndent, indentOfLine(text));
        out.push_back(text.empty() ? text : std::string(static_cast<std::size_t>(addIndent), ' ') + text.substr(static_cast<std::size_t>(drop)));
    }
    return out;
}

int SourceLines::indentStep(const std::string& file) const
{
    for (const std::string& text : lines_.at(file))
        if (holdsTokens(text) && indentOfLine(text) > 0)
            return indentOfLine(text);
    return 2;
}

void LineEdits::replace(const SourcePlace& place, std::string text)
{
    // The count of edits so far serves as a serial number, which apply() uses to order insertions
    // at the same line.
    edits_.push_back({place.file, place.line, place.line, {std::move(text)}, static_cast<int>(edits_.size())});
}

void LineEdits::remove(const std::string& file, int first, int last)
{
    edits_.push_back({file, first, last, {}, static_cast<int>(edits_.size())});
}

void LineEdits::insert(const std::string& file, int line, std::vector<std::string> lines)
{
    edits_.push_back({file, line, line - 1, std::move(lines), static_cast<int>(edits_.size())});
}

std::map<std::string, std::string> LineEdits::apply(const std::map<std::string, std::string>& texts) const
{
    std::map<std::string, std::vector<Edit>> byFile;
    for (const Edit& e : edits_)
        byFile[e.file].push_back(e);
    std::map<std::string, std::string> out;
    for (auto& [file, edits] : byFile) {
        const std::string& text = texts.at(file);
        const bool marked = text.starts_with(byteOrderMark);
        std::string_view body = text;
        if (marked)
            body.remove_prefix(byteOrderMark.size());
        std::vector<std::string> lines = splitLines(body);
        // Bottom up, so the lines above an edit keep their numbers; at one line, what replaces
        // it first, then what goes before it, in the order asked.
        std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
            if (a.first != b.first)
                return a.first > b.first;
            const bool aInserts = a.last < a.first, bInserts = b.last < b.first;
            if (aInserts != bInserts)
                return !aInserts;
            return a.order > b.order;
        });
        int lowestTaken = static_cast<int>(lines.size()) + 1;
        std::vector<int> insertedAt;
        for (const Edit& e : edits) {
            const bool inserts = e.last < e.first;
            if (e.first < 1 || e.first > static_cast<int>(lines.size()) + 1 || e.last > static_cast<int>(lines.size()))
                throw std::invalid_argument(file + " has no line " + std::to_string(e.first));
            if (!inserts) {
                if (e.last >= lowestTaken)
                    throw std::invalid_argument("two changes of line " + std::to_string(e.last) + " of " + file);
                lowestTaken = e.first;
                // Insertions below e.first have all been met by now. One before the range's first
                // line or just after its last is allowed; one strictly inside would be erased with
                // the range.
                for (int at : insertedAt)
                    if (at > e.first && at <= e.last)
                        throw std::invalid_argument("lines inserted among lines taken out of " + file);
            } else {
                insertedAt.push_back(e.first);
            }
            const auto from = lines.begin() + (e.first - 1);
            const auto to = inserts ? from : lines.begin() + e.last;
            // erase() returns the place where the range was, so the new lines land there. For an
            // insertion the range is empty and nothing is erased.
            lines.insert(lines.erase(from, to), e.lines.begin(), e.lines.end());
        }
        std::string joined = marked ? std::string(byteOrderMark) : std::string();
        for (const std::string& l : lines)
            joined += l + '\n';
        // A file that ended without a newline keeps ending so, unless lines were added after it.
        if (!body.empty() && body.back() != '\n' && !joined.empty() && lines.size() == splitLines(body).size())
            joined.pop_back();
        out[file] = std::move(joined);
    }
    return out;
}

} // namespace zf
