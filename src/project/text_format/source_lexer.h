#pragma once
// Splits a project source into lines of tokens and arranges the lines as a tree by their
// indentation: the lines indented under a line are its children.
//
// Tokens are separated by spaces; = : ( ) , stand alone; strings are in double quotes with
// the escapes \" \\ \n \t \xHH. A # outside a string starts a comment that runs to the end
// of the line, except that # followed by exactly eight hex digits, not first on its line,
// is a colour.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/source_error.h"

namespace zf {

struct Token {
    enum Kind : std::uint8_t { Word, String, Colour, Equals, Colon, Open, Close, Comma };
    Kind kind = Word;
    std::string text; // words as written, strings with escapes undone, colours without the #
    int column = 0;
    int end = 0; // the column just past it as written (a string with its quotes)
};

struct SourceLine {
    int number = 0;
    int indent = 0;
    std::vector<Token> tokens;             // never empty on a line that the tree lists
    std::vector<std::size_t> children;     // indices into SourceText::lines
    SourcePos pos() const { return {number, indent + 1}; }
};

struct SourceText {
    std::vector<SourceLine> lines; // lines with tokens (and unreadable ones, which no line lists), in file order
    std::vector<std::size_t> topLevel;
};

// Lines that cannot be read become diagnostics and are left out.
SourceText lexSource(std::string_view text, Diagnostics& diagnostics);

} // namespace zf
