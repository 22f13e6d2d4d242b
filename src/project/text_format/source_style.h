#pragma once
// The one layout of a source's lines: how deep each line is indented and how the tokens of a
// line are spaced. `zfproj format` and the editor's formatting lay every line out with
// styleLine; edits that write whole new lines into a source (the studio's) are to lay them out
// with it as well, so that an edited file needs no formatting afterwards.
//
// Only the white space between tokens changes: every token is kept as written (numbers,
// `@bar.beat` times, named values, strings with their escapes, expressions), and so are
// comments and the order of the lines, so a formatted source reads as the same project.

#include <optional>
#include <string>
#include <string_view>

#include "project/text_format/source_error.h"

namespace zf {

// Spaces per level of nesting.
inline constexpr int styleIndentStep = 2;

// The line at nesting depth `depth` (0 for a section header), laid out: indented by
// styleIndentStep per level; one space around '=', after ',' and after a label's ':'; none
// inside parentheses, before ',' or ':'; elsewhere one space where the line had any and none
// where it had none (so `max(a, b)` stays as it is); a comment after the tokens keeps the
// gap before it. A line holding only a comment is indented as `depth` says; a blank line
// becomes empty. A line the lexer cannot read comes back with only its indentation changed.
std::string styleLine(std::string_view line, int depth);

// The whole source laid out line by line with styleLine, at the depth its indentation gives
// each line; a comment line takes the depth of the line it stands above. A source whose
// indentation cannot be read as a tree (tabs, siblings indented unalike) or that holds a
// line the lexer cannot read is not formatted: the answer is nothing, and `problems` says why.
std::optional<std::string> formatSource(std::string_view text, Diagnostics& problems);

} // namespace zf
