// Arithmetic in float fields: built from the math classes there are, evaluated as written,
// numbers worked out at once, problems named at their column.

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "graph/demo_settings.h"
#include "graph/float_operator.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/project_decompiler.h"

namespace zf {
namespace {

// `kick` ramps from 0 at 0 s to 10 at 1 s; `out` is the expression.
std::string withExpression(const std::string& expression)
{
    // The layout of this string fixes two facts the tests lean on: `    value = ` is 12 characters
    // long, so the expression starts at column 13, and `kick` stands before `out`, which makes
    // `out` the second node.
    return test::projectSource("  kick: FloatOperator\n"
                               "    value = curve\n"
                               "      key 0 0\n"
                               "      key 1 10\n"
                               "  out: FloatOperator\n"
                               "    value = " + expression + "\n",
                               "timeline\n  track\n    clip out from 0 to 1\n");
}

// Loads the blob into a fresh project, sets the time and only then reads `out`, so the curve of
// `kick` is evaluated at `t` and nothing carries over from an earlier case.
float valueAt(const std::vector<std::uint8_t>& blob, float t)
{
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject();
    const std::unique_ptr<Project> project = loader.takeProject();
    project->context->setTime(t);
    // Item 2 is `out`, because `kick` is the first node and has no children. Nodes that an
    // expression adds have to come after `out`, or this index would read one of them instead.
    return floatValueOf(project->items[2]);
}

// `expected` is worked out by hand from kick = 10 * time: at 0.4 s kick is 4, so `0.5 + 0.25 *
// kick` gives 1.5.
struct ValueCase {
    const char* expression;
    float time;
    float expected;
};

TEST(FieldExpressions, ComputeWhatTheySay)
{
    // Numbers are fixed-point steps of 1/1024 as everywhere: 0.25, 0.5 and 2 are exact.
    const ValueCase cases[] = {
        {"0.5 + 0.25 * kick", 0.4f, 1.5f},
        {"kick+1", 0.5f, 6.0f},
        {"1 + kick", 0.5f, 6.0f},
        {"kick - 2", 0.5f, 3.0f},
        {"kick * kick", 0.5f, 25.0f},
        {"kick / 2", 0.5f, 2.5f},
        {"-kick", 0.5f, -5.0f},
        {"2 * (kick + 1)", 0.5f, 12.0f},
        {"kick + kick", 0.3f, 6.0f},
        {"min(kick, 4)", 0.5f, 4.0f},
        {"min(kick, 4)", 0.2f, 2.0f},
        {"max(kick, 4)", 0.2f, 4.0f},
        {"clamp(kick, 1, 3)", 0.5f, 3.0f},
        {"clamp(kick, 1, 3)", 0.0f, 1.0f},
        {"max(kick, 2 * kick - 4)", 0.6f, 8.0f},
        {"kick", 0.5f, 5.0f},
    };
    for (const ValueCase& c : cases) {
        const std::vector<std::uint8_t> blob = test::compileSource(withExpression(c.expression));
        // One fixed-point step is about 0.00098, so a result that is a single step off already
        // fails this tolerance.
        EXPECT_NEAR(valueAt(blob, c.time), c.expected, 1e-4f) << c.expression << " at " << c.time;
        // The nodes it became survive a decompile.
        EXPECT_EQ(test::compileSource(decompileProject(blob).text), blob) << c.expression;
    }
}

// Compares blobs rather than values: an operator node left behind for the arithmetic would change
// the bytes even where the result is the same.
TEST(FieldExpressions, NumbersAreWorkedOutAndALabelIsALink)
{
    // (1 + 2) * 4 / 8 is 1.5, less max(1, 2) is -0.5, and clamp(9, 0, 1) adds 1, which gives 0.5.
    EXPECT_EQ(test::compileSource(withExpression("(1 + 2) * 4 / 8 - max(1, 2) + clamp(9, 0, 1)")),
              test::compileSource(withExpression("0.5")));
    EXPECT_EQ(test::compileSource(withExpression("kick")), test::compileSource(withExpression("link kick")));
}

struct ErrorCase {
    const char* expression;
    const char* message; // "line:column: ..." within the source
};

// Columns follow from the offset in the expression: `1 + kick * (2` has 13 characters, so the
// missing bracket is reported at 13 + 13 = 26, just past the end. In `1 / kick` the divisor is at
// offset 4, hence column 17.
TEST(FieldExpressions, ProblemsAreNamedAtTheirColumn)
{
    // The expression starts at column 13 of line 7.
    const ErrorCase cases[] = {
        {"1 + kick * (2", "7:26: expected ')', found the end of the line"},
        {"1 / kick", "7:17: dividing by a node needs a class the engine does not have"},
        {"kick / 0", "7:20: a division by 0"},
        {"sqrt(kick)", "7:13: no function is called 'sqrt': there are min(a, b), max(a, b) and clamp(x, lo, hi)"},
        {"min(kick)", "7:21: expected ',' (min takes 2 values), found ')'"},
        {"kick +", "7:19: expected a number, a label or '(', found the end of the line"},
        {"kick 2", "7:18: expected an operator or the end of the line, found '2'"},
        {"1 + nothing", "7:17: no node is labelled 'nothing'"},
        {"9000 * kick", "7:13: 9000 is outside the fixed-point range"},
    };
    for (const ErrorCase& c : cases) {
        try {
            compileProject(withExpression(c.expression), "e.zfp");
            ADD_FAILURE() << c.expression << ": accepted";
        } catch (const CompileError& e) {
            // The file name is joined directly to the line and column, so the right message at the
            // wrong place fails as well.
            EXPECT_NE(std::string(e.what()).find(std::string("e.zfp:") + c.message), std::string::npos)
                << c.expression << ": " << e.what();
        }
    }
}

// Holds the expression by value, unlike ValueCase, because these are put together at run time: a
// pointer into the temporary string would dangle once the array is initialised.
struct LongCase {
    std::string expression;
    float time;
    float expected;
};

std::string repeated(const std::string& piece, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(FieldExpressions, LongSumsAndProductsCompileAndComputeWhatTheySay)
{
    // Far longer than the stack would take one call a term for; numbers alone are worked out
    // at once, nodes are bounded as a section's operators are.
    const std::size_t n = 20000;
    // In the third case kick is 4, so 500 terms of 1 make 500 and ten terms of 2 take 20 off. In
    // the last, 20 000 quarters add 5000 and 100 halves take 50 off.
    const LongCase cases[] = {
        {"kick" + repeated(" + kick", 999), 0.1f, 1000.0f},
        {"kick" + repeated(" - kick + kick", 400), 0.5f, 5.0f},
        {"0" + repeated(" + 0.25 * kick", 500) + repeated(" - kick / 2", 10), 0.4f, 500.0f - 20.0f},
        {"kick" + repeated(" * 1", n) + repeated(" / 1", 100), 0.5f, 5.0f},
        {"kick * kick" + repeated(" * 2 / 2", 100), 0.5f, 25.0f},
        {"1" + repeated(" + 0.25", n) + repeated(" - 0.5", 100), 0.0f, 1.0f + 5000.0f - 50.0f},
    };
    for (const LongCase& c : cases) {
        const std::vector<std::uint8_t> blob = test::compileSource(withExpression(c.expression));
        // Wider than the tolerance for short expressions: near 4951 neighbouring floats are
        // already about 0.0005 apart.
        EXPECT_NEAR(valueAt(blob, c.time), c.expected, 1e-2f) << c.expression.substr(0, 40);
    }
    try {
        // The same count of plain numbers compiles above; here the terms name a node, so the sum
        // needs operators and runs into the limit of a section.
        compileProject(withExpression("kick" + repeated(" + kick", n)), "e.zfp");
        ADD_FAILURE() << "a sum of 20 000 nodes was accepted";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 9999 operators in one section"), std::string::npos) << e.what();
    }
}

TEST(FieldExpressions, NestingIsBoundedWithAnErrorAtItsColumn)
{
    // Depths just inside the limit. The 98 minus signs are an even count and cancel out, and
    // min(5, 9) stays 5 at each level, so the value is that of `kick` alone.
    const LongCase fine[] = {
        {(repeated("(", 99) + "kick" + repeated(")", 99)), 0.5f, 5.0f},
        {(repeated("-", 98) + "kick"), 0.5f, 5.0f},
        {(repeated("min(", 99) + "kick" + repeated(", 9)", 99)), 0.5f, 5.0f},
    };
    for (const LongCase& c : fine)
        EXPECT_NEAR(valueAt(test::compileSource(withExpression(c.expression)), c.time), c.expected, 1e-4f)
            << c.expression.substr(0, 40);
    // Line 7 column 13 starts the expression: the 101st level opens at column 13 + 100.
    const std::string tooDeep[] = {
        repeated("(", 100000) + "kick" + repeated(")", 100000),
        repeated("-", 100000) + "kick",
        repeated("- (", 100000) + "kick" + repeated(")", 100000),
        repeated("max(", 100000) + "kick" + repeated(", 1)", 100000),
    };
    // The depth has to be checked on the way in: a parser that recursed once a level without a
    // bound would exhaust the stack on these before it reached `kick`.
    for (const std::string& expression : tooDeep) {
        try {
            compileProject(withExpression(expression), "e.zfp");
            ADD_FAILURE() << expression.substr(0, 20) << ": accepted";
        } catch (const CompileError& e) {
            EXPECT_NE(std::string(e.what()).find("the expression nests more than 100 deep"), std::string::npos)
                << expression.substr(0, 20) << ": " << e.what();
        }
    }
    try {
        // The brackets balance, so depth is the only thing wrong here, and the error has to point
        // at the bracket that opens level 101 rather than at the start of the expression.
        compileProject(withExpression(repeated("(", 101) + "kick" + repeated(")", 101)), "e.zfp");
        ADD_FAILURE() << "101 parentheses accepted";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("e.zfp:7:113: the expression nests"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace zf
