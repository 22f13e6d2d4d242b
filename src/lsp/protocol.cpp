/*
 * Turns the index's one-based lines and byte columns into the protocol's zero-based JSON
 * positions. Index lines pass through indexRange, which removes the include shift, and then
 * byteRange, which converts bytes to UTF-16 units.
 */
#include "lsp/protocol.h"

#include <algorithm>

#include "lsp/file_uri.h"
#include "lsp/utf16_columns.h"

namespace zf::lsp {

Json position(int line, int character) { return {{"line", line}, {"character", character}}; }

Json range(int startLine, int startCharacter, int endLine, int endCharacter)
{
    return {{"start", position(startLine, startCharacter)}, {"end", position(endLine, endCharacter)}};
}

Json byteRange(std::string_view text, int line, int byte, int length)
{
    const int row = std::max(line - 1, 0);
    // Both ends are converted separately because a byte length is not a UTF-16 length: in "é=1",
    // byte 2 with length 1 becomes columns 1 to 2.
    return range(row, utf16Column(text, byte), row, utf16Column(text, byte + length));
}

std::string_view lineOf(std::string_view text, int line)
{
    std::size_t start = 0;
    // A line past the end gives an empty view.
    for (int n = 1; n < line; ++n) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            return {};
        start = end + 1;
    }
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view out = text.substr(start, end - start);
    if (!out.empty() && out.back() == '\r')
        out.remove_suffix(1);
    return out;
}

int lineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

Json indexRange(const ProjectIndex& index, int line, int column, int length)
{
    const IndexedLine& at = index.lines()[static_cast<std::size_t>(line)];
    // fileText has the shift removed, so the column must lose it too: column 9 with shift 4 is
    // byte 4.
    return byteRange(index.fileText(at.file, at.line), at.line, column - 1 - at.shift, length);
}

Json indexLocation(const ProjectIndex& index, int line, int column, int length)
{
    const IndexedLine& at = index.lines()[static_cast<std::size_t>(line)];
    return {{"uri", uriOfPath(index.files()[static_cast<std::size_t>(at.file)])},
            {"range", indexRange(index, line, column, length)}};
}

} // namespace zf::lsp
