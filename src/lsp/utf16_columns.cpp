#include "lsp/utf16_columns.h"

#include <algorithm>

namespace zf::lsp {

namespace {

// The length in bytes of the UTF-8 character at `at`, and its UTF-16 units: one for each byte
// that does not start a valid character.
struct Character {
    int bytes = 1;
    int units = 1;
};

Character characterAt(std::string_view line, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    if (lead < 0x80)
        return {};
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return {};
    if (at + static_cast<std::size_t>(length) > line.size())
        return {};
    for (int i = 1; i < length; ++i)
        if ((byte(at + static_cast<std::size_t>(i)) & 0xC0) != 0x80)
            return {};
    // Overlong and out-of-range forms, and surrogates, are not valid UTF-8.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return {};
    return {length, length == 4 ? 2 : 1};
}

} // namespace

int utf16Column(std::string_view line, int byte)
{
    const std::size_t end = static_cast<std::size_t>(std::max(byte, 0));
    int units = 0;
    std::size_t at = 0;
    while (at < end && at < line.size()) {
        const Character c = characterAt(line, at);
        at += static_cast<std::size_t>(c.bytes);
        units += c.units;
    }
    return units + static_cast<int>(end > at ? end - at : 0);
}

int byteColumn(std::string_view line, int column)
{
    int units = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const Character c = characterAt(line, at);
        if (units + c.units > column)
            break;
        units += c.units;
        at += static_cast<std::size_t>(c.bytes);
    }
    return static_cast<int>(at);
}

} // namespace zf::lsp
