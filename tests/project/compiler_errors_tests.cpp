// A malformed source gives one clear message per problem, on the line (and column) at fault.

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "project/project_loader.h"
#include "project/text_format/source_parser.h"

namespace zf {
namespace {

using test::projectSource;

struct ErrorCase {
    const char* name;
    // Owned by value because most rows build it from the temporary string that projectSource
    // returns; the other two members point at literals, which live as long as the program.
    std::string source;
    // Ending the text early leaves the rest of the message open, as UnknownSetting does after
    // "(samples". Ending it with a newline pins the message's end: UnknownLabel does so to show
    // that no "did you mean" follows when no label is close.
    const char* expected; // "line:column: message" or a leading part of it
};

class CompilerErrorTest : public ::testing::TestWithParam<ErrorCase> {
protected:
};

// Runs once per row. A source that compiles gives an empty string, which starts with none of the
// expected texts, so a row whose error is no longer detected fails here too.
TEST_P(CompilerErrorTest, NamesTheLineAndTheProblem)
{
    const std::string problems = test::compileProblems(GetParam().source);
    // With 0 as the start position, rfind can match only at the very beginning, so this is a
    // "starts with" test, and the wanted problem has to be the first one reported.
    EXPECT_EQ(problems.rfind(GetParam().expected, 0), 0u) << problems;
    // Each diagnostic ends in one newline, so the count is the number of problems. It catches
    // follow-on errors, such as a misspelt field that is reported and then trips a second check.
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << "exactly one problem:\n" << problems;
}

// Line 1 is "graph"; the nodes under test start on line 2.
INSTANTIATE_TEST_SUITE_P(
    Sources, CompilerErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownClass", projectSource("  a: Nope\n"), "2:6: no class is called 'Nope'"},
        ErrorCase{"ParameterClassAsNode", projectSource("  IntOperator\n"), "2:3: IntOperator is a parameter class"},
        ErrorCase{"UnknownField", projectSource("  ArrayConstant\n    length = 4\n"),
                  "3:5: ArrayConstant has no field 'length' (its fields: size, value)"},
        ErrorCase{"MisspeltField", projectSource("  ArrayConstant\n    sise = 4\n"),
                  "3:5: ArrayConstant has no field 'sise'; did you mean 'size'?"},
        ErrorCase{"MisspeltClass", projectSource("  a: FloatOpreator\n"),
                  "2:6: no class is called 'FloatOpreator'; did you mean 'FloatOperator'?"},
        ErrorCase{"MisspeltLabel", projectSource("  ramp: FloatOperator\n  Sum\n    range = link rmap\n"),
                  "4:18: no node is labelled 'rmap' in the graph; did you mean 'ramp'?"},
        ErrorCase{"UnknownLabel", projectSource("  ramp: FloatOperator\n  Sum\n    range = link volume\n"),
                  "4:18: no node is labelled 'volume' in the graph\n"},
        ErrorCase{"FieldTwice", projectSource("  FloatOperator\n    value = 1\n    value = 2\n"),
                  "4:5: 'value' is set twice"},
        ErrorCase{"FieldAfterChildren", projectSource("  SwitchFloat\n    FloatOperator\n    selector = 1\n"),
                  "4:5: a node's fields come before its children"},
        ErrorCase{"MissingEquals", projectSource("  ArrayConstant\n    size 12\n"),
                  "3:5: expected '=' after the field name 'size'"},
        ErrorCase{"FractionForAnInteger", projectSource("  ArrayConstant\n    size = 1.5\n"),
                  "3:12: '1.5' is not an integer"},
        // A bare label is an expression that links to the node: one that is not there is said so.
        ErrorCase{"UnknownLabelForANumber", projectSource("  FloatOperator\n    value = speed\n"),
                  "3:13: no node is labelled 'speed' in the graph"},
        ErrorCase{"ShortVector", projectSource("  ArrayInterpolationTrigger\n    rangeA = (1, 2, 3)\n"),
                  "3:22: expected ',' and the next of 4 values, found ')'"},
        ErrorCase{"ColourForAFloat", projectSource("  FloatOperator\n    value = #00ff00ff\n"),
                  "3:13: 'value' of FloatOperator takes a number"},
        ErrorCase{"OutOfRange", projectSource("  FloatOperator\n    value = 8192\n"),
                  "3:13: 8192 is outside the fixed-point range"},
        ErrorCase{"CurveForAVector", projectSource("  ArrayInterpolationTrigger\n    rangeA = curve\n"),
                  "3:14: 'rangeA' has components (x, y, z, w), each a number: write 'rangeA = curves'"},
        ErrorCase{"CurvesForAScalar", projectSource("  FloatOperator\n    value = curves\n"),
                  "3:13: 'value' is a single value: write 'value = curve'"},
        ErrorCase{"MissingComponent",
                  projectSource("  ArrayInterpolationTrigger\n    rangeA = curves\n      x = curve\n        key 0 0\n"),
                  "3:5: 'rangeA = curves' needs a curve for each component; missing: y, z, w"},
        ErrorCase{"UnknownMapper", projectSource("  FloatOperator\n    value = curve after bounce\n      key 0 0\n"),
                  "3:25: expected a mapper (constant, cycle, cycleOffset, oscillate), found 'bounce'"},
        ErrorCase{"UnknownKind", projectSource("  FloatOperator\n    value = curve\n      key 0 0 out cubic\n"),
                  "4:19: expected an interpolation kind (linear, smooth, hold, flat), found 'cubic'"},
        ErrorCase{"UnknownKeyOption", projectSource("  FloatOperator\n    value = curve\n      key 0 0 speed 2\n"),
                  "4:15: expected in, out, tension, bias or continuity, found 'speed'"},
        ErrorCase{"KeyWithoutValue", projectSource("  FloatOperator\n    value = curve\n      key 0\n"),
                  "4:12: expected the key's value at the end of the line"},
        ErrorCase{"IndentUnderAConstant", projectSource("  FloatOperator\n    value = 1\n      key 0 0\n"),
                  "4:7: nothing can be indented under line 3"},
        ErrorCase{"UnknownLinkLabel", projectSource("  FloatOperator\n    value = link nowhere\n"),
                  "3:18: no node is labelled 'nowhere' in the graph"},
        ErrorCase{"LabelTwice", projectSource("  a: FloatOperator\n  a: FloatOperator\n"),
                  "3:3: the label 'a' is already used on line 2"},
        ErrorCase{"BadLabel", projectSource("  2a: FloatOperator\n"), "2:3: expected a label, found '2a'"},
        ErrorCase{"UnknownLinkTarget", projectSource("  a: FloatOperator\n", "links\n  a -> b at 0\n"),
                  "10:8: no node is labelled 'b' in the graph"},
        ErrorCase{"NegativeLinkPosition", projectSource("  a: SwitchFloat\n", "links\n  a -> a at -1\n"),
                  "10:3: an input position cannot be negative"},
        ErrorCase{"LinkWithoutArrow", projectSource("  a: SwitchFloat\n", "links\n  a a at 0\n"),
                  "10:5: expected '->', found 'a'"},
        ErrorCase{"UnknownClipRoot",
                  projectSource("  a: FloatOperator\n", "timeline\n  track\n    clip b from 0 to 1\n"),
                  "11:10: no node is labelled 'b' in the graph"},
        ErrorCase{"SectionsOutOfOrder", projectSource("", "timeline\n  track\n    clip b0 from 0 to 1\nlinks\n"),
                  "11:1: 'links' must come before 'timeline'"},
        ErrorCase{"SectionTwice", projectSource("") + "settings\n", "15:1: 'settings' is given twice"},
        ErrorCase{"UnknownSection", projectSource("") + "grahp\n",
                  "15:1: expected a section (loadingScreen, graph, links, timeline, settings, sync, controls), found 'grahp'"},
        ErrorCase{"Empty", "", "0:0: empty project: a source starts with a 'graph' section"},
        ErrorCase{"SettingMissing", "graph\n  a: FloatOperator\nsettings\n  samples = a\n",
                  "3:1: the settings do not name: aspect, msLinear, quality, vertexTextures, spectrum"},
        ErrorCase{"SettingTwice", projectSource("", "", "  samples = b1\n"), "15:3: 'samples' is bound twice"},
        ErrorCase{"UnknownSetting", projectSource("", "", "  volume = b1\n"), "15:3: expected a setting (samples"},
        ErrorCase{"UnterminatedString", projectSource("  FloatOperator\n    value = \"abc\n"),
                  "3:13: the string does not end on this line"},
        ErrorCase{"TabIndent", projectSource("  FloatOperator\n\tvalue = 1\n"), "3:1: indent with spaces, not tabs"},
        ErrorCase{"UnevenIndent", projectSource("  SwitchFloat\n      FloatOperator\n    FloatOperator\n"),
                  "4:5: this line is indented 4 spaces, but the lines it follows are indented 6"},
        // What only the loader or an operator class knows is shown on the line it came from.
        ErrorCase{"KeysOutOfOrder", projectSource("  FloatOperator\n    value = curve\n      key 1 0\n      key 0 1\n"),
                  "5:7: curve key times must not decrease"},
        ErrorCase{"ZeroScale",
                  projectSource("  a: FloatOperator\n", "timeline\n  track\n    clip a from 0 to 1 scale 0\n"),
                  "11:5: a clip's scale is 0"},
        ErrorCase{"BindingOfTheWrongClass",
                  "graph\n  a: FloatOperator\n  s: ArrayConstant\nsettings\n  samples = s\n  aspect = a\n"
                  "  msLinear = a\n  quality = a\n  vertexTextures = a\n  spectrum = s\n",
                  "5:3: setting binding 0 names 's' (ArrayConstant), expected a float operator"},
        ErrorCase{"LinkToANodeWithoutAValue", projectSource("  f: ArrayFFT\n  FloatOperator\n    value = link f\n"),
                  "4:5: a parameter link names 'f' (ArrayFFT), which gives no float value"},
        ErrorCase{"VectorLinkToTheWrongAdapter",
                  projectSource("  two: Float2Adapter\n  ArrayInterpolationTrigger\n    rangeA = link two\n"),
                  "4:5: a Vector4Float field is linked to 'two' (Float2Adapter): link it to a Float4Adapter, whose "
                  "inputs 0 to 3 give its components"},
        ErrorCase{"Vector3LinkToANonAdapter",
                  projectSource("  level: FloatOperator\n  SceneTransform\n    scale = link level\n"),
                  "4:5: a Vector3Float field is linked to 'level' (FloatOperator): link it to a Float4Adapter, "
                  "whose inputs 0 to 2 give its components"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

// The loading screen numbers its nodes on its own: a problem there names its own nodes, not
// the main graph's nodes of the same number.
TEST(CompilerErrorsTest, ALoadingScreenCycleNamesTheLoadingScreensNode)
{
    // Both graphs hold two Sum nodes, numbered 1 and 2 in each, and only the loading screen's pair
    // is linked in a circle. Looking the numbers up in the wrong graph would therefore still find
    // nodes, but with the "main" labels.
    const std::string source = "loadingScreen\n"
                               "  graph\n"
                               "    lsA: Sum\n"
                               "    lsB: Sum\n"
                               "  links\n"
                               "    lsA -> lsB at 0\n"
                               "    lsB -> lsA at 0\n" +
                               projectSource("  main1: Sum\n  main2: Sum\n");
    const std::string problems = test::compileProblems(source);
    // The search text stops after "'ls", so the message may start the cycle at either lsA or lsB.
    EXPECT_NE(problems.find("the links make a cycle: 'ls"), std::string::npos) << problems;
    // No label of the main graph may turn up anywhere in the output, not even in a second problem.
    EXPECT_EQ(problems.find("main"), std::string::npos) << problems;
}

// A thousand broken lines follow a valid project, so a parser that went on line by line after the
// first zero byte could bury the useful message under a thousand others.
TEST(CompilerErrorsTest, ABinaryTextIsOneProblemNotOneALine)
{
    std::string binary = projectSource("  a: FloatOperator\n");
    // The explicit length 4 is needed: built from the literal alone, the string would stop at the
    // zero byte and add just "x", with neither the zero nor the line end under test.
    for (int i = 0; i < 1000; ++i)
        binary += std::string("x\0y\n", 4);
    const std::string problems = test::compileProblems(binary);
    // The output is cut to 400 characters because a failure here could otherwise print a line for
    // each of the thousand bad ones.
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems.substr(0, 400);
    EXPECT_NE(problems.find("a zero byte in the source: this looks like a binary file"), std::string::npos);
}

// Faults found at different stages are mixed here: a class name, a bare label used as a value, an
// explicit link and a clip's root. An early one must not keep the later ones from being reported.
TEST(CompilerErrorsTest, ReportsEveryProblemOfTheSourceInOneRun)
{
    const std::string source = projectSource("  a: Nope\n"
                                             "  b: FloatOperator\n"
                                             "    value = abc\n"
                                             "  c: FloatOperator\n"
                                             "    value = link missing\n",
                                             "timeline\n  track\n    clip gone from 0 to 1\n");
    const std::string problems = test::compileProblems(source);
    EXPECT_EQ(problems, "2:6: no class is called 'Nope'\n"
                        "4:13: no node is labelled 'abc' in the graph\n"
                        "6:18: no node is labelled 'missing' in the graph\n"
                        "15:10: no node is labelled 'gone' in the graph\n");
}

TEST(CompilerErrorsTest, AProblemLineTakesTheLinesUnderItAlong)
{
    // The broken string hides the node's fields instead of making them look like the
    // previous node's.
    const std::string source = projectSource("  a: FloatOperator\n"
                                             "  \"b: FloatOperator\n"
                                             "    value = 1\n"
                                             "    value = 2\n");
    // An exact match, so a follow-on problem from the lines below the broken string fails the
    // test.
    EXPECT_EQ(test::compileProblems(source), "3:3: the string does not end on this line\n");
}

// Calls compileProject directly, since compileProblems rebuilds its lines from the diagnostics'
// positions and messages and so leaves the file name out.
TEST(CompilerErrorsTest, MessagesNameTheFile)
{
    try {
        compileProject("graph\n  Nope\n", "projects/demo.zfp");
        // Without this a source that compiled would pass unnoticed, as the one check sits in the
        // catch block.
        FAIL() << "compiled";
    } catch (const CompileError& e) {
        // The source has no settings section either; the exact match means what() says nothing
        // about that, only about the unknown class.
        EXPECT_STREQ(e.what(), "projects/demo.zfp:2:3: no class is called 'Nope'");
    }
}

// Both the source and the expected position are computed from doc::maxNodeDepth, so the limit can
// change without touching this test.
TEST(CompilerErrorsTest, NestingIsBoundedInsteadOfExhaustingTheStack)
{
    std::string graph;
    for (int depth = 1; depth <= doc::maxNodeDepth + 1; ++depth)
        graph += std::string(2 * depth, ' ') + "SwitchFloat\n";
    const std::string problems = test::compileProblems(projectSource(graph));
    const int line = doc::maxNodeDepth + 2;
    const int column = 2 * (doc::maxNodeDepth + 1) + 1;
    EXPECT_EQ(problems, std::to_string(line) + ":" + std::to_string(column) + ": nodes nest more than " +
                            std::to_string(doc::maxNodeDepth) + " deep\n");
}

// A catalog that cannot create a known class must lead to a message that says so, different from
// the one for a name that does not exist.
TEST(CompilerErrorsTest, AClassThisBuildLacksIsNamedAsSuch)
{
    // Stands in for a build without one operator: create gives null for FloatOperator and leaves
    // all other type ids to the real catalog.
    struct WithoutFloats : OperatorCatalog {
        std::unique_ptr<Operator> create(int typeId) const override
        {
            return typeId == int(TypeId::FloatOperator) ? nullptr : OperatorCatalog::create(typeId);
        }
    };
    try {
        // The given graph is empty, but the tail brings five FloatOperator nodes, so the refused
        // class is certain to be asked for. The catalog is a temporary that lives until the call
        // is over.
        parseSource(projectSource(""), "test.zfp", WithoutFloats());
        FAIL() << "parsed";
    } catch (const CompileError& e) {
        // Must stop the test when it fails, since the next line reads element 0.
        ASSERT_FALSE(e.diagnostics().empty());
        // Only the first message is compared, so the test does not depend on how often the class
        // is reported for the five nodes that use it.
        EXPECT_EQ(e.diagnostics()[0].message, "FloatOperator (type id 14) is not in this build");
    }
}

// A blob without a loading screen starts with its own length, one with a loading screen starts
// with the marker. A plain project whose length equals the marker would be read as the other kind,
// so the compiler has to refuse it.
TEST(CompilerErrorsTest, ABlobThatWouldLookLikeALoadingScreenIsRefused)
{
    // Pad the project with arrays (17 bytes) and extra bindings (4 bytes each) until it is
    // exactly as long as the marker says.
    const auto magic = static_cast<std::size_t>(loadingScreenMagic);
    std::string arrays;
    // An array's 17 bytes leave 1 when divided by 4, so each one moves the remainder by one and at
    // most three are needed. The bare project takes 121 bytes; three arrays make it 172, and the
    // rest up to 465144 divides by 4.
    while ((magic - test::compileSource(projectSource(arrays)).size()) % 4 != 0)
        arrays += "  ArrayConstant\n";
    std::string padding;
    // Whole bindings now fill the gap exactly: (465144 - 172) / 4 = 116243 of them.
    const std::size_t extras = (magic - test::compileSource(projectSource(arrays)).size()) / 4;
    // `extra` may be repeated, unlike a named setting such as `samples`, which is an error when
    // bound twice. Each line adds one 32-bit item number to the blob.
    for (std::size_t i = 0; i < extras; ++i)
        padding += "  extra = 0\n";
    const std::string problems = test::compileProblems(projectSource(arrays, "", padding));
    EXPECT_NE(problems.find("the blob would be exactly 465144 bytes long"), std::string::npos) << problems;
}

} // namespace
} // namespace zf
