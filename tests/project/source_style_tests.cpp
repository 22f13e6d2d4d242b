/*
 * Checks the source formatter on single lines through styleLine and on whole sources through
 * formatSource. The line cases fix the spacing rules; the whole-source tests spoil real project
 * files with untidy() and expect formatting to restore the exact text, or at least the same
 * compiled blob. This makes the files under ZF_PROJECTS_DIR test data: one saved in another layout
 * fails here. Sources that cannot be read must give no text, with the place and reason left in
 * Diagnostics.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "project/text_format/project_compiler.h"
#include "project/text_format/source_style.h"

namespace zf {
namespace {

// `depth` counts levels of two spaces. It replaces whatever indentation `line` has: six spaces
// before glow at depth 1 become two.
struct StyleCase {
    const char* line;
    int depth;
    const char* styled;
};

class StyleLineTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleLineTest, LaysOutOnlyTheSpaceBetweenTokens)
{
    EXPECT_EQ(styleLine(GetParam().line, GetParam().depth), GetParam().styled);
    // Laid out once is laid out for good.
    EXPECT_EQ(styleLine(GetParam().styled, GetParam().depth), GetParam().styled);
}

// Spacing around = and after commas is set, but around operators such as * it is the writer's
// choice: `)*2` stays closed and `0.2 * kick` stays open. Three spaces before a comment are kept,
// while a comment touching a string gets one. A blank line comes out empty whatever its depth, and
// a trailing \r is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleLineTest,
    ::testing::Values(StyleCase{"graph", 0, "graph"}, StyleCase{"      glow :Layer2D", 1, "  glow: Layer2D"},
                      StyleCase{"size=( 0.5 ,0.25 )", 2, "    size = (0.5, 0.25)"},
                      StyleCase{"value = max(kick,  0.1)*2", 2, "    value = max(kick, 0.1)*2"},
                      StyleCase{"value = 0.5  +  0.2 * kick", 2, "    value = 0.5 + 0.2 * kick"},
                      StyleCase{"key   8bar  -2 in smooth", 3, "      key 8bar -2 in smooth"},
                      StyleCase{"clip intro from  @intro to @9.3  offset 2b", 2, "    clip intro from @intro to @9.3 offset 2b"},
                      StyleCase{"tint = #ff00ff80   # magenta, half", 2, "    tint = #ff00ff80   # magenta, half"},
                      StyleCase{"text = \"a  ,  b\"#x", 2, "    text = \"a  ,  b\" #x"},
                      StyleCase{"include   \"parts/a.zfp\"", 1, "  include \"parts/a.zfp\""},
                      StyleCase{"    #   a comment  ", 1, "  #   a comment"}, StyleCase{"   \t ", 3, ""},
                      StyleCase{"a -> b  at 0\r", 1, "  a -> b at 0"},
                      // A line the lexer cannot read keeps its text.
                      StyleCase{"text = \"open ,  ", 1, "  text = \"open ,"}));

// The source with its indentation changed to three spaces a level, and its spacing made
// untidy on lines without strings or comments: what a hand in a hurry writes.
std::string untidy(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Lines that are empty or hold just spaces have no first character to measure from and
        // become empty lines.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) {
            out += "\n";
            continue;
        }
        std::string body = line.substr(indent);
        // Spaces inside a string or a comment are content that the formatter must keep, so such
        // lines get a new indentation but no other change.
        if (body.find('"') == std::string::npos && body.find('#') == std::string::npos) {
            std::string messy;
            // `size = (0.5, 0.25)` becomes `size   =  (  0.5,    0.25 )`: the space after the
            // comma is doubled on top of the two added with the comma.
            for (char c : body) {
                if (c == '(' || c == ',')
                    messy += std::string(1, c) + "  ";
                else if (c == ')' || c == ':' || c == '=')
                    messy += std::string(" ") + c;
                else if (c == ' ')
                    messy += "  ";
                else
                    messy += c;
            }
            body = messy;
        }
        // Four spaces are two levels and become six. Each line gets a newline, even a last one
        // that had none, so the round trip below needs project files that end in a newline.
        out += std::string(indent / 2 * 3, ' ') + body + "\n";
    }
    return out;
}

std::string readText(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are on disk, which the exact comparisons rely on.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> projectSources()
{
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZF_PROJECTS_DIR))
        if (entry.path().extension() == ".zfp")
            out.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes runs repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FormatSourceTest, EveryProjectSourceIsLaidOutAndComesBackFromAnUntidyCopy)
{
    const std::vector<std::filesystem::path> sources = projectSources();
    // Guards against a wrong folder, with which the loop would check little or nothing and still
    // pass.
    ASSERT_GT(sources.size(), 10u);
    for (const std::filesystem::path& path : sources) {
        SCOPED_TRACE(path.string());
        const std::string text = readText(path);
        Diagnostics problems;
        EXPECT_EQ(formatSource(text, problems), text);
        const std::string messy = untidy(text);
        // If untidy() changed nothing, the next check would only repeat the first one.
        ASSERT_NE(messy, text);
        EXPECT_EQ(formatSource(messy, problems), text);
        EXPECT_TRUE(problems.empty());
    }
}

TEST(FormatSourceTest, AnUntidyProductionFormattedCompilesToTheSameBlob)
{
    const std::string root = std::string(ZF_PROJECTS_DIR) + "/zentrofalk.zfp";
    // Spoils and formats each file on its way from disk, so included files take the same path as
    // the root. A failed read is passed on with its error.
    const SourceReader formatted = [](const std::string& path, std::string& error) -> std::optional<std::string> {
        const std::optional<std::string> text = fileSystemReader()(path, error);
        Diagnostics problems;
        return text ? formatSource(untidy(*text), problems) : text;
    };
    const std::vector<std::uint8_t> original = compileProject(readText(root), root).blob;
    std::string error;
    // compileProject takes the root as text and uses the reader for includes, so the root is sent
    // through `formatted` by hand.
    EXPECT_EQ(compileProject(*formatted(root, error), root, formatted).blob, original);
}

// `line` counts from 1, and `problem` is a part of the expected message.
struct RefusedCase {
    const char* text;
    int line;
    const char* problem;
};

class FormatRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FormatRefusedTest, ASourceWhoseLinesCannotBeReadIsLeftAlone)
{
    Diagnostics problems;
    EXPECT_FALSE(formatSource(GetParam().text, problems));
    // Stops the test here, since problems[0] on an empty list would be undefined.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].pos.line, GetParam().line);
    EXPECT_NE(problems[0].message.find(GetParam().problem), std::string::npos) << problems[0].message;
}

// In the second case the open levels are 0 and 4 spaces, so a line at 2 belongs to neither.
INSTANTIATE_TEST_SUITE_P(Cases, FormatRefusedTest,
                         ::testing::Values(RefusedCase{"graph\n\ta: FloatOperator\n", 2, "indent with spaces"},
                                           RefusedCase{"graph\n    a: FloatOperator\n  b: FloatOperator\n", 3,
                                                       "indented 2 spaces, but the lines it follows are indented 4"},
                                           RefusedCase{"graph\n  a: Text\n    text = \"open\n", 3, "does not end"}));

TEST(FormatSourceTest, CommentLinesTakeTheDepthOfTheLineBelowAndTheEndIsKept)
{
    Diagnostics problems;
    // "# the node" moves in to the depth of `a`, the line below it. "# the end" has no line below
    // and stays at column 0, without a newline being added. The byte-order mark in front is kept
    // too.
    EXPECT_EQ(formatSource("\xEF\xBB\xBFgraph\n# the node\n      a: FloatOperator\n    # its value\n         value = 1\n# the end",
                           problems),
              "\xEF\xBB\xBFgraph\n  # the node\n  a: FloatOperator\n    # its value\n    value = 1\n# the end");
}

} // namespace
} // namespace zf
