// `include "FILE"`: a project split over several sources compiles to the same blob as the one
// source written out, and every problem is reported in the file and on the line it is on.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    // The lambda captures its own copy of the map, so the reader stays valid after a temporary map
    // passed by the caller is gone. For an unknown path it fills `error` and returns nullopt; the
    // compiler puts that text at the end of its "cannot include" message.
    return [files](const std::string& path, std::string& error) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            error = "No such file or directory";
            return std::nullopt;
        }
        return it->second;
    };
}

// Gives the report carried by CompileError, or an empty string when the source compiles, so a test
// that expects a problem also fails when none is raised. The main source is placed at
// demo/main.zfp, which is why the map's keys start with demo/.
std::string problemsOf(const std::string& main, const std::map<std::string, std::string>& files)
{
    try {
        compileProject(main, "demo/main.zfp", filesOf(files));
    } catch (const CompileError& e) {
        return e.what();
    }
    return "";
}

// Written from column 0, as an included file may be; the directive's own indentation supplies the
// rest.
const std::string ramp = "ramp: FloatOperator\n"
                         "  value = curve\n"
                         "    key 0 0\n"
                         "    key 2 1\n";

TEST(SourceIncludesTest, IncludedNodesAndSectionsCompileAsIfWrittenInPlace)
{
    // The same node as in `ramp`, two spaces deeper on each line because here it stands directly
    // under graph.
    const std::string whole = test::projectSource("  " + std::string("ramp: FloatOperator\n") +
                                                      "    value = curve\n      key 0 0\n      key 2 1\n",
                                                  "timeline\n  track\n    clip ramp from 0 to 2\n");
    // One directive stands inside a section and brings nodes, the other stands at column 0 and
    // brings a whole section. The first also carries a trailing comment, which must not stop it
    // from being read as a directive.
    const std::string split = "graph\n"
                              "  include \"parts/ramp.zfp\"   # nodes, indented under graph\n" +
                              std::string(test::settingsTail) +
                              "include \"timeline.zfp\"\n"
                              "settings\n  samples = b0\n  aspect = b1\n  msLinear = b2\n  quality = b3\n"
                              "  vertexTextures = b4\n  spectrum = b5\n";
    // The include inside timeline.zfp is nested and indented by four spaces, so the unindented
    // clip line lands under track, where `whole` has it.
    const auto files = filesOf({{"demo/parts/ramp.zfp", ramp},
                                {"demo/timeline.zfp", "timeline\n  track\n    include \"clips.zfp\"\n"},
                                {"demo/clips.zfp", "clip ramp from 0 to 2\n"}});
    // Whole blobs are compared, so neither the split nor the file names may leave a trace in the
    // output.
    EXPECT_EQ(compileProject(split, "demo/main.zfp", files).blob, test::compileSource(whole));
}

TEST(SourceIncludesTest, ProblemsNameTheirOwnFileLineAndColumn)
{
    // `problems` is the complete expected report, compared for equality: a second, unexpected
    // problem fails the case as well.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string problems;
    };
    const std::string main = "graph\n  include \"parts/a.zfp\"\n" + std::string(test::settingsTail) +
                             "settings\n  samples = b0\n  aspect = b1\n  msLinear = b2\n  quality = b3\n"
                             "  vertexTextures = b4\n  spectrum = b5\n";
    // Names resolve against the folder of the file that includes them: "b.zfp" in demo/parts/a.zfp
    // is demo/parts/b.zfp. The cycle's chain starts at the file met twice, not at main.zfp. The
    // binary text needs its explicit length of 11, since a plain C string would end at the first
    // zero byte, and "\x7f" is a separate literal because the E of ELF would be read as another
    // hex digit.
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
        {"a binary file",
         {{"demo/parts/a.zfp", std::string("\x7f" "ELF\0\0\n\0\n\0\n", 11)}},
         "demo/main.zfp:2:3: cannot include 'parts/a.zfp' (demo/parts/a.zfp): it holds zero bytes, so it is a "
         "binary file, not a source"},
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

// What is not a regular file, or is larger than any project, is refused before it is read
// through: an endless device, a named pipe (which would wait for a writer), a huge file.
TEST(SourceIncludesTest, ReadsOnlyRegularFilesOfBoundedSize)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zf_bounded_includes_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string pipe = (dir / "pipe").string();
    // mkfifo fails on a path that exists, so the pipe must be made in a fresh folder.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = (dir / "huge.zfp").string();
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream{huge}.close();
    std::filesystem::resize_file(huge, maxProjectFileBytes + 1); // sparse: nothing written
    const std::string fits = (dir / "fits.zfp").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read below.
    std::ofstream(fits) << "  a: FloatOperator\n";
    // An empty `says` marks a file that must be read without an error.
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {"/dev/zero", "not a file"},
        {pipe, "not a file"},
        {dir.string(), "not a file"},
        {huge, "larger than 16 MiB, which no project is"},
        {fits, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<std::string> text = readProjectFileBytes(c.path, error);
        EXPECT_EQ(error, c.says) << c.path;
        EXPECT_EQ(text.has_value(), c.says.empty()) << c.path;
    }
    // No reader is passed, so this goes through the real file system. ADD_FAILURE does not leave
    // the test, so the folder is still removed.
    try {
        compileProject(test::projectSource("  include \"/dev/zero\"\n"), dir.string() + "/main.zfp");
        ADD_FAILURE() << "/dev/zero was included";
    } catch (const CompileError& e) {
        // Searched for rather than compared whole, because the report starts with the temporary
        // folder's path.
        EXPECT_NE(std::string(e.what()).find("main.zfp:2:3: cannot include '/dev/zero' (/dev/zero): not a file"),
                  std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

// Editors on some systems start a file with the UTF-8 byte-order mark: a source and an
// included file compile as without it.
TEST(SourceIncludesTest, AByteOrderMarkIsNotPartOfTheSource)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string whole = test::projectSource("  a: FloatOperator\n  b: FloatOperator\n");
    EXPECT_EQ(compileProject(bom + whole, "demo/main.zfp", filesOf({})).blob, test::compileSource(whole));
    const std::string split = test::projectSource("  a: FloatOperator\n  include \"b.zfp\"\n");
    // Here the second mark would land in the middle of the joined text, in front of an indented
    // node, unless it is taken off each file separately.
    EXPECT_EQ(compileProject(bom + split, "demo/main.zfp", filesOf({{"demo/b.zfp", bom + "b: FloatOperator\n"}})).blob,
              test::compileSource(whole));
}

TEST(SourceIncludesTest, AWordIncludeThatIsNotADirectiveIsLeftToTheParser)
{
    // Only `include "FILE"` alone on a line is a directive; anything else reads as a node.
    EXPECT_EQ(problemsOf("graph\n  include parts.zfp\n", {}).rfind("demo/main.zfp:2:3: no class is called 'include'", 0),
              0u);
}

} // namespace
} // namespace zf
