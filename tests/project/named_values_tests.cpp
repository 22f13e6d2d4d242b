// Words for the numbers of enumerated fields: read, written back, and checked.

#include <gtest/gtest.h>

#include "project/compiler_fixture.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/project_decompiler.h"

namespace zf {
namespace {

// A layer over a merge, with the fields under test set to `fields` (indented by four).
std::string layerWith(const std::string& layerFields, const std::string& mergeFields)
{
    return "graph\n  screen: Layer2D\n    size = (1, 1)\n" + layerFields +
           "    BitmapToRender\n      Merge\n" + mergeFields +
           "        Canvas\n          width = 4\n          height = 4\n"
           "timeline\n  track\n    clip screen from 0 to 1\n";
}

TEST(NamedValues, WordsAndNumbersGiveTheSameBlobAndTheDecompilerWritesWords)
{
    const std::string words = layerWith("    srcColorFactor = srcAlpha\n    dstColorFactor = oneMinusSrcAlpha\n",
                                        "        blendMode = overlay\n        alphaMode = redMask\n");
    const std::string numbers =
        layerWith("    srcColorFactor = 770\n    dstColorFactor = 771\n", "        blendMode = 3\n        alphaMode = 6\n");
    // The two sources are compiled under different file names, so equal blobs also show that the
    // name is not stored.
    const std::vector<std::uint8_t> blob = compileProject(words, "w.zfp").blob;
    EXPECT_EQ(blob, compileProject(numbers, "n.zfp").blob);
    // The blob is the one the numbers give, so the words found below must have been looked up from
    // the numbers.
    const std::string text = decompileProject(blob).text;
    for (const char* line : {"srcColorFactor = srcAlpha\n", "dstColorFactor = oneMinusSrcAlpha\n",
                             "blendMode = overlay\n", "alphaMode = redMask\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(compileProject(text, "again.zfp").blob, blob);
}

TEST(NamedValues, ANumberWithoutAWordStaysANumber)
{
    const std::vector<std::uint8_t> blob = compileProject(layerWith("    srcColorFactor = 12345\n", ""), "n.zfp").blob;
    EXPECT_NE(decompileProject(blob).text.find("srcColorFactor = 12345\n"), std::string::npos);
}

TEST(NamedValues, AnUnknownWordListsTheChoicesOrSuggestsTheNearest)
{
    struct Case {
        std::string layerFields, mergeFields;
        const char* expected;
    };
    // Columns count from 1 and point at the value: four spaces, the 14 letters of srcColorFactor
    // and " = " put it at column 22.
    const Case cases[] = {
        {"    srcColorFactor = srcAlfa\n", "", "4:22: 'srcColorFactor' of Layer2D has no value called 'srcAlfa'; did you mean 'srcAlpha'?"},
        {"", "        blendMode = plasma\n",
         "6:21: 'blendMode' of Merge has no value called 'plasma' (it takes a number or one of: coverage, multiply"},
    };
    for (const Case& c : cases) {
        const std::string problems = test::compileProblems(layerWith(c.layerFields, c.mergeFields));
        // Compares only the beginning, because the list of choices goes on after the words given
        // here.
        EXPECT_EQ(problems.rfind(c.expected, 0), 0u) << problems;
    }
}

} // namespace
} // namespace zf
