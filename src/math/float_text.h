#pragma once
// Floats as exported text (OBJ, CSV, zfproj eval): nine significant digits, which read back
// to the same float, written by to_chars, which ignores the stream's locale and formatting
// state.

#include <charconv>
#include <ostream>

namespace zf {

inline void writeFloat(std::ostream& out, float x)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 9);
    out.write(text, r.ptr - text);
}

} // namespace zf
