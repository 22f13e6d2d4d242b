/*
 * Turns raw bytes into code points and limits a requested character range to what exists. The
 * decoder takes a length from the lead byte, gathers six bits from each continuation byte, then
 * checks the finished value. Neither function reports errors: bad bytes become replacement
 * characters and bad ranges become empty or shorter ones.
 */
#include "bitmap/text_chars.h"

#include <algorithm>

namespace zf {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts and the bits it contributes, or 0 for a byte
// that cannot lead.
int sequenceLength(unsigned char lead, char32_t& bits)
{
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        bits = lead & 0x1F;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        bits = lead & 0x0F;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        bits = lead & 0x07;
        return 4;
    }
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end up here.
    return 0;
}

bool isWellFormed(char32_t c, int length)
{
    // Indexed by sequence length, this rejects overlong forms: C0 AF decodes to 0x2F, below the
    // 0x80 that two bytes need.
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

} // namespace

std::u32string decodeUtf8(std::string_view bytes)
{
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const int length = sequenceLength(static_cast<unsigned char>(bytes[i]), c);
        int taken = length;
        for (int k = 1; k < length; ++k) {
            if (i + k >= bytes.size() || !isContinuation(static_cast<unsigned char>(bytes[i + k]))) {
                taken = 0;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        if (taken == 0 || !isWellFormed(c, length)) {
            out.push_back(replacement);
            // Only the lead byte is skipped, so the bytes after it get their own chance: E2 82 41
            // gives two replacements and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

CharRange clampCharRange(Vector2i range, int length)
{
    int first = range.x;
    const int end = std::min(range.y, length);
    if (first > end)
        first = end;
    if (first < 0)
        first = 0;
    // The max matters when end is negative: {2, -1} gives first 0 and count 0, not -1.
    return {first, std::max(end, first) - first};
}

} // namespace zf
