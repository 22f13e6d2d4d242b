#pragma once
// The protocol's JSON shapes that every request shares: error codes, positions and ranges,
// and what a request handler throws to answer with an error. JSON stays inside src/lsp.

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/project_index.h"

namespace zf::lsp {

using Json = nlohmann::json;

namespace error_code {
inline constexpr int parseError = -32700;
inline constexpr int invalidRequest = -32600;
inline constexpr int methodNotFound = -32601;
inline constexpr int invalidParams = -32602;
inline constexpr int internalError = -32603;
inline constexpr int serverNotInitialized = -32002;
inline constexpr int requestFailed = -32803;
inline constexpr int requestCancelled = -32800;
} // namespace error_code

// Thrown by a handler: the request is answered with this error.
struct RequestError : std::runtime_error {
    RequestError(int errorCode, const std::string& message) : std::runtime_error(message), code(errorCode) {}
    int code;
};

Json position(int line, int character);
Json range(int startLine, int startCharacter, int endLine, int endCharacter);

// The range of `length` bytes from byte `byte` (from 0) of line `line` (from 1), whose text is
// `text`, in UTF-16 units.
Json byteRange(std::string_view text, int line, int byte, int length);

// The text of line `line` (from 1) of a whole text, without its line break.
std::string_view lineOf(std::string_view text, int line);
// How many lines the text has (a text ending in a line break has an empty last line).
int lineCount(std::string_view text);

// Where a request points: a document, a line and a column, and what the project's index
// holds there.
struct Cursor {
    const ProjectIndex* index = nullptr;
    std::string path;
    int file = -1;         // the document in index->files(), or -1 when the index does not read it
    int line = 0;          // from 1
    int byte = 0;          // from 0, in `text`
    std::string text;      // the line's text, as the document has it
    int lineIndex = -1;    // index->lines(), or -1 on a line without tokens
    int column = 0;        // from 1, in the expanded text
    int shift = 0;         // how far the index's text moves this line right
};

// The range of `length` bytes at expanded column `column` of the index's line `line`, in its
// own file.
Json indexRange(const ProjectIndex& index, int line, int column, int length);
// The location of that range: the file's URI and the range.
Json indexLocation(const ProjectIndex& index, int line, int column, int length);

} // namespace zf::lsp
