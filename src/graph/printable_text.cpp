/*
 * Copies text character by character, passing what a terminal shows plainly and spelling other
 * bytes as hex escapes. utf8Length decides whether the bytes ahead form a whole character, and
 * isC1Control then holds back the two-byte controls. A backslash in the input passes unchanged, so
 * the result is for reading, not for decoding.
 */
#include "graph/printable_text.h"

#include <cstdint>

namespace zf {

namespace {

// The length of the well-formed UTF-8 character at the start of `s`, or 0 (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t utf8Length(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const auto continuation = [&](std::size_t i, std::uint8_t low = 0x80, std::uint8_t high = 0xBF) {
        return i < s.size() && byte(i) >= low && byte(i) <= high;
    };
    const std::uint8_t b = byte(0);
    // C0 and C1 could only start overlong forms of ASCII, so they are left out.
    if (b >= 0xC2 && b <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // E0 80 80 would be overlong, hence the second byte from A0; ED A0 80 would be the
        // surrogate U+D800, hence the stop at 9F.
        const std::uint8_t low = b == 0xE0 ? 0xA0 : 0x80;
        const std::uint8_t high = b == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const std::uint8_t low = b == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t high = b == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// C1 controls (U+0080..U+009F) are as dangerous as the ASCII ones.
bool isC1Control(std::string_view character)
{
    return character.size() == 2 && static_cast<std::uint8_t>(character[0]) == 0xC2 &&
           static_cast<std::uint8_t>(character[1]) < 0xA0;
}

} // namespace

std::string printableText(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if ((b >= 0x20 && b < 0x7F) || b == '\n' || b == '\t') {
            out += text[i++];
            continue;
        }
        const std::size_t n = b >= 0x80 ? utf8Length(text.substr(i)) : 0;
        if (n > 0 && !isC1Control(text.substr(i, n))) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // A malformed start costs one byte only: in C3 41 the C3 is escaped and the A still
        // passes. A C1 control is escaped whole.
        const std::size_t escaped = n > 0 ? n : 1;
        for (std::size_t k = 0; k < escaped; ++k) {
            const auto e = static_cast<std::uint8_t>(text[i + k]);
            out += "\\x";
            out += hex[e >> 4];
            out += hex[e & 15];
        }
        i += escaped;
    }
    return out;
}

} // namespace zf
