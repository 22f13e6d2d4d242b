// Text's characters: UTF-8 decoding of the stored bytes and the clamped character range.
#include <gtest/gtest.h>

#include "bitmap/text_chars.h"

namespace zf {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string chars;
};

TEST(TextChars, DecodesUtf8AndReplacesEveryBadByte)
{
    const DecodeCase cases[] = {
        {"ascii", "Quarn 4", U"Quarn 4"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", U"\u00E9\u20AC\U0001F3B5"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"cut-off sequence", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"lead without continuation", "\xC3" "A", U"\uFFFDA"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF" "z", U"\uFFFDz"},
        {"empty", "", U""},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(decodeUtf8(c.bytes), c.chars) << c.name;
}

struct RangeCase {
    Vector2i range;
    int length;
    int first, count;
};

TEST(TextChars, RangeIsClampedToTheText)
{
    const RangeCase cases[] = {
        {{0, 10000}, 19, 0, 19},   // the end is limited to the length
        {{5, 3}, 19, 3, 0},        // a first past the end moves to the end
        {{-2, 4}, 19, 0, 4},
        {{-5, -2}, 19, 0, 0},      // ends before the text starts
        {{3, -2}, 19, 0, 0},
        {{30, 40}, 19, 19, 0},
        {{4, 9}, 19, 4, 5},
        {{INT_MIN, INT_MAX}, 7, 0, 7},
        {{0, 5}, 0, 0, 0},
    };
    for (const RangeCase& c : cases) {
        const CharRange r = clampCharRange(c.range, c.length);
        EXPECT_EQ(r.first, c.first) << c.range.x << ", " << c.range.y;
        EXPECT_EQ(r.count, c.count) << c.range.x << ", " << c.range.y;
    }
}

} // namespace
} // namespace zf
