#include <gtest/gtest.h>

#include <string>

#include "graph/printable_text.h"

namespace zf {
namespace {

TEST(PrintableTextTest, EscapesWhatATerminalWouldActOn)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"no class is called 'Nope'", "no class is called 'Nope'"},
        {"two\nlines\tand a tab", "two\nlines\tand a tab"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"}, // UTF-8 stays
        {"\x1b[2Jgone", "\\x1b[2Jgone"},                  // escape sequence
        {"bell\x07 cr\r del\x7f nul", "bell\\x07 cr\\x0d del\\x7f nul"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\xc1", "\\xc1"},                                // never a lead byte
        {"\xc3", "\\xc3"},                                // lead byte cut off at the end
        {"\xc3(", "\\xc3("},                              // lead byte without its continuation
        {"\x80\xbf", "\\x80\\xbf"},                       // stray continuations
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},              // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},              // UTF-16 surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},     // past U+10FFFF
        {"\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},           // C1 control sequence introducer
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableText(c.in), c.out) << c.out;
}

} // namespace
} // namespace zf
