#pragma once
// Messages quote what they were given: names from a source, strings from a blob, options from
// the command line. Such bytes may be anything; before a message reaches a terminal (or a
// message box) they are made printable, so that a hostile file cannot move the cursor, clear
// the screen or write half a character.

#include <string>
#include <string_view>

namespace zf {

// `text` with control bytes (except newline and tab) and bytes that are not part of a
// well-formed UTF-8 character written as \xNN. Printable ASCII and UTF-8 text pass unchanged.
std::string printableText(std::string_view text);

} // namespace zf
