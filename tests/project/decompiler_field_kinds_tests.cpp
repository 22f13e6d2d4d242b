// Strings, pixel blocks, raw integers, colours and vectors, written and read back.

#include <gtest/gtest.h>

#include <algorithm>

#include "compiler_fixture.h"
#include "decompiler_test_classes.h"
#include "project/text_format/blob_encoder.h"
#include "project/text_format/project_decompiler.h"
#include "project/text_format/source_parser.h"

namespace zf {
namespace {

using test::projectSource;

class FieldKindsTest : public ::testing::Test {
protected:
    // Parses and encodes with the same catalog, since both steps depend on the class layouts. A
    // faulty source leaves here as a CompileError, which problems() turns into text.
    std::vector<std::uint8_t> compile(const std::string& graph)
    {
        return encodeDocument(parseSource(projectSource(graph), "kinds.zfp", catalog), catalog).bytes;
    }

    std::string problems(const std::string& graph)
    {
        try {
            compile(graph);
        } catch (const CompileError& e) {
            std::string text;
            for (const Diagnostic& d : e.diagnostics())
                text += std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) + ": " + d.message + "\n";
            return text;
        }
        return "";
    }

    // The first node's bytes after its type id (the blob starts with length and root count).
    std::vector<std::uint8_t> firstNodeData(const std::vector<std::uint8_t>& blob, std::size_t n)
    {
        // Length, root count and type id take 4 bytes each, hence 12. The blob must hold at least
        // 12 + n bytes, as the iterators are not checked.
        return {blob.begin() + 12, blob.begin() + 12 + static_cast<std::ptrdiff_t>(n)};
    }

    // The decompiled lines of the first node, without its header.
    std::string firstNodeText(const std::vector<std::uint8_t>& blob)
    {
        const std::string text = decompileProject(blob, catalog).text;
        // The first newline ends the 'graph' line and the second the node's header, so the text
        // wanted starts one past the second.
        const std::size_t start = text.find('\n', text.find('\n') + 1) + 1;
        // A blank line closes the node. The + 1 keeps the newline of its last line, so the result
        // can be put back after a header and compiled again.
        return text.substr(start, text.find("\n\n") + 1 - start);
    }

    test::StandInCatalog catalog;
};

TEST_F(FieldKindsTest, StringsKeepEveryByteAndReadWithEscapes)
{
    // The umlaut and the sharp s are written as plain UTF-8 here, to show that a source may hold
    // them without escapes.
    const std::vector<std::uint8_t> blob = compile("  Text\n"
                                                   "    font = \"Liberation Sans\"\n"
                                                   "    text = \"a \\\"b\\\" \\\\ #c\\td\\ne\\x7f Grüße\"\n");
    // The literal is split before the last letter because e is a hex digit: joined up, \x9fe would
    // be read as a single escape.
    const std::string text = "a \"b\" \\ #c\td\ne\x7f Gr\xc3\xbc\xc3\x9f" "e";
    const std::string font = "Liberation Sans";
    std::string stored(blob.begin(), blob.end());
    // Adding '\0' to the search checks the terminating zero byte too, not just the characters.
    EXPECT_NE(stored.find(font + '\0'), std::string::npos);
    EXPECT_NE(stored.find(text + '\0'), std::string::npos);

    // On the way back, bytes outside printable ASCII become \x escapes, so the two-byte ü reads
    // \xc3\xbc. The text differs from the source above, yet it must compile to the same blob.
    // Parameters left at their defaults are not written.
    EXPECT_EQ(firstNodeText(blob), "    font = \"Liberation Sans\"\n"
                                   "    text = \"a \\\"b\\\" \\\\ #c\\td\\ne\\x7f Gr\\xc3\\xbc\\xc3\\x9fe\"\n");
    EXPECT_EQ(compile("  Text\n" + firstNodeText(blob)), blob);
}

TEST_F(FieldKindsTest, PixelsComeInRowsOfHexAndDefaultToTransparentBlack)
{
    // The nine pixels are grouped at will, in both letter cases and with four run together in 32
    // digits, because only the sequence of bytes counts.
    const std::string written = "  ExternalBitmapRAW\n"
                                "    width = 3\n"
                                "    height = 3\n"
                                "    pixels = hex\n"
                                "      ff0000ff 00ff00ff\n"
                                "      0000FFff\n"
                                "      01020304050607080910111213141516\n"
                                "      a0a1a2a3 b0b1b2b3\n";
    const std::vector<std::uint8_t> blob = compile(written);
    // Compares the two sizes and the first three pixels, 8 + 12 = 20 bytes; the text below covers
    // the rest. It puts eight pixels on a row, so the ninth gets a row of its own.
    const std::vector<std::uint8_t> expected = {3, 0, 0, 0, 3, 0, 0, 0, // width, height
                                                0xff, 0, 0, 0xff, 0, 0xff, 0, 0xff, 0, 0, 0xff, 0xff};
    EXPECT_EQ(firstNodeData(blob, expected.size()), expected);
    EXPECT_EQ(firstNodeText(blob), "    width = 3\n"
                                   "    height = 3\n"
                                   "    pixels = hex\n"
                                   "      ff0000ff 00ff00ff 0000ffff 01020304 05060708 09101112 13141516 a0a1a2a3\n"
                                   "      b0b1b2b3\n");

    const std::vector<std::uint8_t> blank = compile("  ExternalBitmapRAW\n    width = 2\n    height = 1\n");
    // After the sizes come 2 x 1 x 4 = 8 zero bytes of pixels, and the last four zeros are the
    // node's child count.
    const std::vector<std::uint8_t> zeros = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(firstNodeData(blank, zeros.size()), zeros);
    // A block of nothing but zeros is what a missing one compiles to, so it is left out of the
    // text.
    EXPECT_EQ(firstNodeText(blank), "    width = 2\n    height = 1\n");
}

TEST_F(FieldKindsTest, PixelBlocksMustFitTheirSize)
{
    // Five bytes are whole hex pairs but not 1 x 1 x 4 = 4 of them, so the complaint is about the
    // field and points at its name.
    EXPECT_EQ(problems("  ExternalBitmapRAW\n    width = 1\n    height = 1\n    pixels = hex\n      ff00ff00ff\n"),
              "5:5: 'pixels' holds 5 bytes, but 1 x 1 pixels take 4\n");
    // Spaces may not split a byte: the five digits of the first group are refused although more
    // digits follow.
    EXPECT_EQ(problems("  ExternalBitmapRAW\n    width = 1\n    height = 1\n    pixels = hex\n      ff00f 00ff\n"),
              "6:7: expected pairs of hex digits, found 'ff00f'\n");
    // Digits are checked in pairs, so the column is that of the pair '0g', two characters into the
    // group that starts at column 7.
    EXPECT_EQ(problems("  ExternalBitmapRAW\n    width = 1\n    height = 1\n    pixels = hex\n      ff0g00ff\n"),
              "6:9: expected hex digits, found '0g'\n");
    EXPECT_EQ(problems("  ExternalBitmapRAW\n    width = -1\n    height = 1\n"), "2:3: a picture of -1 x 1 pixels\n");
    // The product is 10,000,000,000 pixels, which a 32-bit integer cannot hold even before the
    // four bytes per pixel. Errors in the size point at the node's header.
    EXPECT_EQ(problems("  ExternalBitmapRAW\n    width = 100000\n    height = 100000\n"),
              "2:3: a picture of 100000 x 100000 pixels is too large\n");
}

TEST_F(FieldKindsTest, ColoursAreHexAndNotComments)
{
    const std::vector<std::uint8_t> blob = compile("  Canvas\n"
                                                   "    width = -5 # raw integers may be negative\n"
                                                   "    #9affff66 at the start of a line is a comment\n"
                                                   "    color = #9affff66 # and so is this\n");
    // The width -5 in little-endian two's complement, a height of 0 since none is given, mode byte
    // 0 for a constant, then the colour's four bytes in the order they are written.
    const std::vector<std::uint8_t> expected = {0xfb, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0x9a, 0xff, 0xff, 0x66};
    EXPECT_EQ(firstNodeData(blob, expected.size()), expected);
    EXPECT_EQ(firstNodeText(blob), "    width = -5\n    color = #9affff66\n");
    // Seven digits make no colour, so the # starts a comment.
    EXPECT_EQ(problems("  Canvas\n    color = #9affff6\n"),
              "3:12: 'color' of Canvas takes a colour #rrggbbaa, 'curves' or 'link LABEL'\n");
}

TEST_F(FieldKindsTest, AnimatedColoursHaveOneCurvePerChannel)
{
    const std::string channels = "    color = curves\n"
                                 "      red = curve\n"
                                 "        key 0 255\n"
                                 "      green = curve\n"
                                 "        key 0 0\n"
                                 "        key 1 128 in smooth out smooth\n"
                                 "      blue = curve after cycle\n"
                                 "        key 0 7\n"
                                 "      alpha = curve\n"
                                 "        key 0 255\n";
    const std::vector<std::uint8_t> blob = compile("  Canvas\n" + channels);
    // The colour's mode byte follows 12 bytes of header and the two int32 sizes: 12 + 4 + 4 = 20.
    EXPECT_EQ(blob[20], 1) << "mode byte of the colour";
    EXPECT_EQ(firstNodeText(blob), channels);
}

TEST_F(FieldKindsTest, VectorsOfThreeAndTwoComponents)
{
    const std::vector<std::uint8_t> blob = compile("  Cube\n"
                                                   "    segments = (1, -2, 2147483647)\n"
                                                   "    size = (0.5, 1, -1.5)\n"
                                                   "  Plane\n"
                                                   "    segments = (4, 4)\n"
                                                   "    size = link cube\n"
                                                   "  cube: Cube\n");
    // Each vector starts with one mode byte for all its components. Integers take 4 bytes, fixed
    // numbers 3 with 1024 steps to the unit: 0.5 is 512, stored as 0, 2, 0, and -1.5 is -1536,
    // stored as 0x00, 0xfa, 0xff.
    const std::vector<std::uint8_t> expected = {0, 1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f,
                                                0, 0, 2, 0, 0, 4, 0, 0x00, 0xfa, 0xff};
    EXPECT_EQ(firstNodeData(blob, expected.size()), expected);
    const std::string text = decompileProject(blob, catalog).text;
    // Labels are not stored in a blob, so 'cube' comes back as a name made from the class and the
    // item number: the nodes are items 1, 2 and 3, hence cube3.
    EXPECT_NE(text.find("  Plane\n    segments = (4, 4)\n    size = link cube3\n"), std::string::npos) << text;
}

TEST_F(FieldKindsTest, StringEscapesAreChecked)
{
    // Strings end at a zero byte in the blob, so one inside would cut the text short. Escape
    // errors point at the backslash, here column 14.
    EXPECT_EQ(problems("  Text\n    text = \"a\\x00b\"\n"), "3:14: a string cannot hold a zero byte\n");
    EXPECT_EQ(problems("  Text\n    text = \"a\\qb\"\n"),
              "3:14: unknown escape \\q (known: \\\" \\\\ \\n \\t \\xHH)\n");
    EXPECT_EQ(problems("  Text\n    text = \"a\\x4\"\n"), "3:14: \\x needs two hex digits\n");
    EXPECT_EQ(problems("  Text\n    text = plain\n"), "3:12: expected a string in double quotes, found 'plain'\n");
}

} // namespace
} // namespace zf
