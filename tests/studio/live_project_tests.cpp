// Live reload: a project file read again when it changes, the last good one kept on errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "studio/live_project.h"
#include "project/compiler_fixture.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

// Changes project files on disk and asks LiveProject::poll what came of it. A poll returns a
// project after a change that compiles, and nothing when the files are unchanged or do not
// compile; error() tells those two apart. The blob is compared with a direct compile of the same
// text. This helper replaces a file's content and moves its time stamp on, so tests change files
// through it before they poll.
void write(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::trunc) << text;
    // Make sure the change is seen even on file systems with coarse time stamps.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
}

TEST(LiveProject, PicksUpChangesAndKeepsTheLastGoodProjectOnErrors)
{
    // The process number in the name keeps test runs at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("zf_live_" + std::to_string(getpid()) + ".zfp");
    const std::string good = test::projectSource("  a: FloatOperator\n    value = 1\n");
    write(file, good);
    LiveProject live(file.string());

    const auto first = live.poll();
    ASSERT_TRUE(first.has_value()) << live.error();
    // Equal bytes show that live reading adds nothing of its own to what the compiler gives.
    EXPECT_EQ(first->blob, test::compileSource(good));
    EXPECT_FALSE(live.poll().has_value()) << "unchanged: nothing new";

    write(file, test::projectSource("  a: FloatOperator\n    value = oops\n"));
    EXPECT_FALSE(live.poll().has_value()) << "a compile error gives no project";
    EXPECT_EQ(live.error().rfind(file.string() + ":3:", 0), 0u) << "named by file and line: " << live.error();
    EXPECT_FALSE(live.poll().has_value()) << "and is not compiled again until the file changes";

    const std::string fixed = test::projectSource("  a: FloatOperator\n    value = 2\n");
    write(file, fixed);
    const auto again = live.poll();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->blob, test::compileSource(fixed));
    // A good compile clears the error, so an old message does not outlive its cause.
    EXPECT_EQ(live.error(), "");

    fs::remove(file);
    // A deleted file counts as a change too: it gives no project, but sets an error.
    EXPECT_FALSE(live.poll().has_value());
    EXPECT_NE(live.error().find("cannot read the project"), std::string::npos) << live.error();
}

TEST(LiveProject, AChangeToAnIncludedFileCompilesAgain)
{
    const fs::path dir = fs::temp_directory_path() / ("zf_live_includes_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path main = dir / "main.zfp";
    // The part is written without the indentation of its place; the include line supplies it, as
    // the comparison with the written-out text below confirms.
    write(dir / "part.zfp", "a: FloatOperator\n  value = 1\n");
    write(main, test::projectSource("  include \"part.zfp\"\n"));
    LiveProject live(main.string());
    ASSERT_TRUE(live.poll().has_value()) << live.error();
    EXPECT_FALSE(live.poll().has_value());

    // The main file is not touched here, so the change can be noticed only by watching the
    // included file as well.
    write(dir / "part.zfp", "a: FloatOperator\n  value = 2\n");
    const auto again = live.poll();
    ASSERT_TRUE(again.has_value()) << live.error();
    EXPECT_EQ(again->blob, test::compileSource(test::projectSource("  a: FloatOperator\n    value = 2\n")));

    write(dir / "part.zfp", "a: FloatOperator\n  value = oops\n");
    EXPECT_FALSE(live.poll().has_value());
    EXPECT_EQ(live.error().rfind((dir / "part.zfp").string() + ":2:", 0), 0u) << live.error();
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
