#pragma once
// The protocol counts a line's characters in UTF-16 code units; the compiler counts bytes.
// A byte that does not start valid UTF-8 counts as one unit, as an editor that shows it as
// one replacement character would count it.

#include <string_view>

namespace zf::lsp {

// The UTF-16 column (from 0) of byte offset `byte` (from 0) of `line`; past the end counts on
// from the line's length.
int utf16Column(std::string_view line, int byte);

// The byte offset (from 0) of UTF-16 column `column` of `line`; a column inside a character
// answers that character's start, one past the end the line's length.
int byteColumn(std::string_view line, int column);

} // namespace zf::lsp
