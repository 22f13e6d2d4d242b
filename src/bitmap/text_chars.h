#pragma once
// The characters of a Text operator: its bytes decoded as UTF-8, and the part of them that
// `charRange` selects.

#include <string>
#include <string_view>

#include "math/vector.h"

namespace zf {

// One code point per character; every byte that does not start a well-formed sequence (stray
// continuation bytes, overlong forms, surrogates, values past U+10FFFF, cut-off sequences)
// becomes one U+FFFD, so any byte string decodes to something drawable.
std::u32string decodeUtf8(std::string_view bytes);

struct CharRange {
    int first = 0;
    int count = 0;
};

// range.x is the first character drawn, range.y the end (exclusive): the end is limited to
// the length, a first past the end moves to the end, a negative first becomes 0, and a
// range that ends before it starts draws nothing.
CharRange clampCharRange(Vector2i range, int length);

} // namespace zf
