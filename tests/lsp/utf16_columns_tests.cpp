#include <gtest/gtest.h>

#include "lsp/utf16_columns.h"

namespace zf::lsp {
namespace {

struct ColumnCase {
    const char* line;
    int byte;
    int utf16;
};

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTest, BytesAndUnitsConvertBothWays)
{
    const ColumnCase& c = GetParam();
    EXPECT_EQ(utf16Column(c.line, c.byte), c.utf16);
    EXPECT_EQ(byteColumn(c.line, c.utf16), c.byte);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnTest,
                         ::testing::Values(ColumnCase{"abc", 2, 2}, ColumnCase{"abc", 3, 3},
                                           ColumnCase{"\xC3\xA9x", 2, 1},            // é: two bytes, one unit
                                           ColumnCase{"\xE2\x82\xAC=", 3, 1},        // €: three bytes, one unit
                                           ColumnCase{"\xF0\x9F\x98\x80=", 4, 2},    // 😀: four bytes, two units
                                           ColumnCase{"a\xF0\x9F\x98\x80" "b", 6, 4},
                                           ColumnCase{"\xFF\xFEz", 2, 2},            // bytes that are not UTF-8: one each
                                           ColumnCase{"\xC3", 1, 1},                 // a character cut off
                                           ColumnCase{"\xED\xA0\x80" "a", 3, 3}));   // a surrogate's bytes: not UTF-8

TEST(ColumnTest, AColumnInsideACharacterOrPastTheEndIsClamped)
{
    EXPECT_EQ(byteColumn("\xF0\x9F\x98\x80" "b", 1), 0); // between the two halves of 😀
    EXPECT_EQ(byteColumn("ab", 40), 2);
    EXPECT_EQ(utf16Column("ab", 5), 5); // a place past the end counts on
}

} // namespace
} // namespace zf::lsp
