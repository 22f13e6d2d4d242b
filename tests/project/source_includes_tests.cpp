// `include "FILE"`: a project split over several sources compiles to the same blob as the one
// source written out, and every problem is reported in the file and on the line it is on.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler_fixture.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/source_includes.h"

namespace zf {
namespace {

// Files held in memory, by path.
SourceReader filesOf(const std::map<std::string, std::string>& files)
{
    return [files](const std::string& path, std::string& error) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            error = "No such file or directory";
            return std::nullopt;
        }
        return it->second;
    };
}

std::string problemsOf(const std::string& main, const std::map<std::string, std::string>& files)
{
    try {
        compileProject(main, "demo/main.zfp", filesOf(files));
    } catch (const CompileError& e) {
        return e.what();
    }
    return "";
}

const std::string ramp = "ramp: FloatOperator\n"
                         "  value = curve\n"
                         "    key 0 0\n"
                         "    key 2 1\n";

TEST(SourceIncludesTest, IncludedNodesAndSectionsCompileAsIfWrittenInPlace)
{
    const std::string whole = test::projectSource("  " + std::string("ramp: FloatOperator\n") +
                                                      "    value = curve\n      key 0 0\n      key 2 1\n",
                                                  "timeline\n  track\n    clip ramp from 0 to 2\n");
    const std::string split = "graph\n"
                              "  include \"parts/ramp.zfp\"   # nodes, indented under graph\n" +
                              std::string(test::settingsTail) +
                              "include \"timeline.zfp\"\n"
                              "settings\n  samples = b0\n  aspect = b1\n  msLinear = b2\n  quality = b3\n"
                              "  vertexTextures = b4\n  spectrum = b5\n";
    const auto files = filesOf({{"demo/parts/ramp.zfp", ramp},
                                {"demo/timeline.zfp", "timeline\n  track\n    include \"clips.zfp\"\n"},
                                {"demo/clips.zfp", "clip ramp from 0 to 2\n"}});
    EXPECT_EQ(compileProject(split, "demo/main.zfp", files).blob, test::compileSource(whole));
}

TEST(SourceIncludesTest, ProblemsNameTheirOwnFileLineAndColumn)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string problems;
    };
    const std::string main = "graph\n  include \"parts/a.zfp\"\n" + std::string(test::settingsTail) +
                             "settings\n  samples = b0\n  aspect = b1\n  msLinear = b2\n  quality = b3\n"
                             "  vertexTextures = b4\n  spectrum = b5\n";
    const Case cases[] = {
        {"an error inside the included file",
         {{"demo/parts/a.zfp", "ok: FloatOperator\nNope\n"}},
         "demo/parts/a.zfp:2:1: no class is called 'Nope'"},
        {"a missing file, on the including line",
         {},
         "demo/main.zfp:2:3: cannot include 'parts/a.zfp' (demo/parts/a.zfp): No such file or directory"},
        {"a cycle, on the line that closes it",
         {{"demo/parts/a.zfp", "include \"b.zfp\"\n"}, {"demo/parts/b.zfp", "x: FloatOperator\ninclude \"a.zfp\"\n"}},
         "demo/parts/b.zfp:2:1: 'a.zfp' includes itself: demo/parts/a.zfp -> demo/parts/b.zfp -> demo/parts/a.zfp"},
        {"a file including itself",
         {{"demo/parts/a.zfp", "include \"a.zfp\"\n"}},
         "demo/parts/a.zfp:1:1: 'a.zfp' includes itself: demo/parts/a.zfp -> demo/parts/a.zfp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(problemsOf(main, c.files), c.problems) << c.what;

    // A problem the loader finds is placed through the same map.
    const std::string late = "graph\n" + std::string(test::settingsTail) + "include \"parts/settings.zfp\"\n";
    EXPECT_EQ(problemsOf(late, {{"demo/parts/settings.zfp", "settings\n  samples = b5\n  aspect = b1\n"
                                                             "  msLinear = b2\n  quality = b3\n"
                                                             "  vertexTextures = b4\n  spectrum = b5\n"}}),
              "demo/parts/settings.zfp:2:3: setting binding 0 names 'b5' (ArrayConstant), expected a float operator");
}

TEST(SourceIncludesTest, AWordIncludeThatIsNotADirectiveIsLeftToTheParser)
{
    // Only `include "FILE"` alone on a line is a directive; anything else reads as a node.
    EXPECT_EQ(problemsOf("graph\n  include parts.zfp\n", {}).rfind("demo/main.zfp:2:3: no class is called 'include'", 0),
              0u);
}

} // namespace
} // namespace zf
