// Graphs whose walks go once per path are refused past a bound, with a message naming the
// operator and its source line; graphs just under the bound load and evaluate as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler_fixture.h"
#include "graph/demo_context.h"
#include "graph/float_operator.h"
#include "project/project_loader.h"
#include "project/walk_limits.h"

namespace zf {
namespace {

using test::compileProblems;
using test::projectSource;

// n0 is a float; each n(k) subtracts n(k-1) from itself, so every level doubles the paths
// from n0: a change to n0 passes along 2^(levels+1) - 1 of them.
std::string doublingLadder(int levels)
{
    std::string graph = "  n0: FloatOperator\n    value = 1\n";
    std::string links = "links\n";
    for (int k = 1; k <= levels; ++k) {
        graph += "  n" + std::to_string(k) + ": Sub\n";
        links += "  n" + std::to_string(k - 1) + " -> n" + std::to_string(k) + " at 0\n";
        links += "  n" + std::to_string(k - 1) + " -> n" + std::to_string(k) + " at 1\n";
    }
    return projectSource(graph, links);
}

TEST(WalkLimitsTest, AChangePassingAlongTooManyPathsIsRefusedAtItsNode)
{
    EXPECT_EQ(compileProblems(doublingLadder(18)), ""); // 524 287 paths
    EXPECT_EQ(compileProblems(doublingLadder(19)),      // 1 048 575 paths
              "2:3: a change to 'n0' (FloatOperator) would pass along more than 1000000 paths through the "
              "operators that use it; share it less\n");
}

// A clip's root that takes one chain of `chain` Clamps through `links` links: its walk visits
// the chain (three operators a level: the Clamp and its two bounds) once per link.
std::string wideRoot(int chain, int links)
{
    std::string graph = "  root: Sub\n  top: Clamp\n";
    for (int depth = 1; depth < chain; ++depth)
        graph += std::string(2 * depth + 2, ' ') + "Clamp\n";
    graph += std::string(2 * chain + 2, ' ') + "FloatOperator\n";
    std::string linkLines = "links\n";
    for (int i = 0; i < links; ++i)
        linkLines += "  top -> root at 0\n";
    return projectSource(graph, linkLines + "timeline\n  track\n    clip root from 0 to 10\n");
}

TEST(WalkLimitsTest, AClipWhoseWalkVisitsTooManyPathsIsRefusedAtTheClip)
{
    // 3 * 100 + 1 visits a link, plus the root.
    EXPECT_EQ(compileProblems(wideRoot(100, 3000)), "");
    const std::string source = wideRoot(100, 3400);
    const std::string clipLine = std::to_string(1 + std::count(source.begin(), source.begin() + source.find("clip root"), '\n'));
    EXPECT_EQ(compileProblems(source), clipLine + ":5: drawing 'root' (Sub) would walk more than 1000000 paths "
                                                  "through the operators under it; share its inputs less\n");
}

// n0 .. n(length-1), each Clamp taking the one before through a link.
std::string linkedChain(int length)
{
    std::string graph = "  n0: FloatOperator\n    value = 0.5\n";
    std::string links = "links\n";
    for (int k = 1; k < length; ++k) {
        graph += "  n" + std::to_string(k) + ": Clamp\n    max = 2\n";
        links += "  n" + std::to_string(k - 1) + " -> n" + std::to_string(k) + " at 0\n";
    }
    return projectSource(graph, links);
}

TEST(WalkLimitsTest, ChainsUpToTheBoundEvaluateAndLongerOnesAreRefused)
{
    const std::vector<std::uint8_t> blob = test::compileSource(linkedChain(maxChainLength));
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject(true);
    Project& project = loader.project();
    const DemoContext::Scope scope(*project.context);
    project.items[1]->asFloat()->setValue(0.25f); // the change runs down the whole chain
    EXPECT_EQ(project.items[maxChainLength]->asFloat()->getValue(), 0.25f);

    const std::string problems = compileProblems(linkedChain(maxChainLength + 1));
    EXPECT_EQ(problems, "2:3: 'n0' (FloatOperator) starts a chain of more than 2000 operators, one feeding the next\n");
}

} // namespace
} // namespace zf
