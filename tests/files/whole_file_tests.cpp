// Files written whole or not at all: the old file survives every failure and a kill in the
// middle, permissions are kept, links are written through or refused as asked, and a file
// that must stay inside a folder never lands outside it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/whole_file.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The span only points into the text, which must outlive it. The string literals passed in these
// tests do.
std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the folder's name, so different tests running at the same
        // time do not share one.
        folder_ = fs::temp_directory_path() /
                  ("zf_whole_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was stopped before TearDown may have left its files here, and names() would
        // report them.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Every name in the folder (and below it), so that a test sees a temporary file left over.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder_))
            found.push_back(fs::relative(e.path(), folder_).string());
        // Directory iteration has no fixed order; sorting makes the list comparable.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Writes directly, without the code under test. The temporary stream is closed at the end of
    // the statement, so the bytes can be read on the next line. The parent folder must exist
    // already.
    void put(const fs::path& path, std::string_view text) const { std::ofstream(path, std::ios::binary) << text; }

    fs::path folder_;
};

TEST_F(WholeFileTest, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingBeside)
{
    const fs::path file = folder_ / "a.zfp";
    writeWholeFile(file, std::string_view("first"));
    EXPECT_EQ(contents(file), "first");
    // These are the permissions 0640. A new file under the common umask of 022 would not have
    // them, so they must have been carried over from the old one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeWholeFile(file, std::string_view("second, longer"));
    EXPECT_EQ(contents(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the file itself may be left; a temporary file beside it would show up as a second name.
    EXPECT_EQ(names(), std::vector<std::string>{"a.zfp"});
}

TEST_F(WholeFileTest, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    const fs::path file = folder_ / "a.track";
    put(file, "the old bytes");
    // A file size limit makes the write fail part way, as a full disk does.
    const pid_t child = ::fork();
    // The limit is set in a child process so that the test program itself can go on writing. The
    // child reports its result through its exit code.
    if (child == 0) {
        // By default the signal for exceeding the limit ends the process. Ignored, it lets the
        // write return an error instead, which the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Each way out of this block uses _exit, so the child never returns into the test
        // framework and never runs TearDown, which would delete the folder the parent still
        // checks.
        try {
            writeWholeFile(file, std::string_view("more bytes than the limit allows"));
            ::_exit(2);
        } catch (const FileWriteError& e) {
            const std::string why = e.what();
            ::_exit(why.find(file.string()) != std::string::npos && why.find("cannot write") != std::string::npos &&
                            why.find("old file is as it was") != std::string::npos
                        ? 0
                        : 3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the write was said to succeed, 3: the message misses the file or why";
    EXPECT_EQ(contents(file), "the old bytes");
    EXPECT_EQ(names(), std::vector<std::string>{"a.track"});
}

TEST_F(WholeFileTest, AKillInTheMiddleLeavesTheOldFileOrTheNewOneWhole)
{
    const fs::path file = folder_ / "big";
    // Each content is 1 MiB of a single letter, so a cut-off file or a mix of both equals neither
    // string.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    put(file, a);
    // Different waits let the kill fall at different points of the child's writes.
    for (auto wait : {1ms, 7ms, 23ms, 50ms}) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never leaves this loop by itself. It begins with b, so the file changes
            // from its starting content of a, and then alternates.
            for (int i = 0;; ++i)
                writeWholeFile(file, std::string_view(i % 2 ? a : b));
        }
        std::this_thread::sleep_for(wait);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child is gone and can no longer change
        // the file.
        const std::string now = contents(file);
        EXPECT_TRUE(now == a || now == b) << "after " << wait.count() << " ms the file holds " << now.size() << " bytes";
    }
}

TEST_F(WholeFileTest, ALinkIsWrittenThroughOrRefusedAsAsked)
{
    fs::create_directories(folder_ / "real");
    put(folder_ / "real" / "source.zfp", "old");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory.
    fs::create_symlink("real/source.zfp", folder_ / "link.zfp");
    writeWholeFile(folder_ / "link.zfp", std::string_view("new"));
    // Replacing the link itself with a regular file would also make the new text readable under
    // its name, so both the link and its target are checked.
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.zfp"));
    EXPECT_EQ(contents(folder_ / "real" / "source.zfp"), "new");

    // With Refuse the call must throw and leave both the target's content and the link as they
    // were.
    EXPECT_THROW(writeWholeFile(folder_ / "link.zfp", std::string_view("refused"), LinkPolicy::Refuse), FileWriteError);
    EXPECT_EQ(contents(folder_ / "real" / "source.zfp"), "new");
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.zfp"));
}

TEST_F(WholeFileTest, AFolderOrAMissingFolderIsAnErrorNamingTheFile)
{
    fs::create_directories(folder_ / "dir");
    // The first path is a folder, the second lies in a folder that does not exist. Unlike
    // writeWholeFileInside, writeWholeFile does not make missing folders.
    for (const fs::path& bad : {folder_ / "dir", folder_ / "missing" / "x"}) {
        try {
            writeWholeFile(bad, std::string_view("x"));
            ADD_FAILURE() << bad << " was written";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "dir"));
}

TEST_F(WholeFileTest, InsideAFolderMakesItsFoldersAndNeverLeavesIt)
{
    const fs::path project = folder_ / "project";
    fs::create_directories(project);
    // Neither sync nor sync_fx exists yet. This write makes both, and the link placed in sync
    // below relies on it.
    writeWholeFileInside(project, "sync/sync_fx/glow.track", bytesOf("keys"));
    EXPECT_EQ(contents(project / "sync" / "sync_fx" / "glow.track"), "keys");

    fs::create_directories(folder_ / "elsewhere");
    // One link leads out through a folder, the other through a file, so links are tested both in
    // the middle and at the end of a path.
    fs::create_symlink(folder_ / "elsewhere", project / "linked");
    put(folder_ / "elsewhere" / "target.track", "outside");
    fs::create_symlink(folder_ / "elsewhere" / "target.track", project / "sync" / "file.track");
    // The reason is a part of the expected message, so a path refused for another cause fails the
    // test. The second path enters sync and then climbs two levels, which ends one above the
    // project.
    struct Case {
        const char* relative;
        const char* reason;
    } cases[] = {
        {"../escaped.track", "climbs out"},
        {"sync/../../escaped.track", "climbs out"},
        {"/tmp/absolute.track", "absolute"},
        {"linked/x.track", "symbolic link"},
        {"linked/deeper/x.track", "symbolic link"},
        {"sync/file.track", "symbolic link"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        try {
            writeWholeFileInside(project, c.relative, bytesOf("bad"));
            ADD_FAILURE() << c.relative << " was written";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.relative << ": " << e.what();
        }
    }
    // An exception could also come after a file was written, so each place where the paths lead is
    // checked as well.
    EXPECT_FALSE(fs::exists(folder_ / "escaped.track"));
    EXPECT_FALSE(fs::exists("/tmp/absolute.track"));
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "x.track"));
    // Not even the folder deeper may be made behind the link.
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "deeper"));
    EXPECT_EQ(contents(folder_ / "elsewhere" / "target.track"), "outside");
}

TEST_F(WholeFileTest, ANameLongerThanAFileSystemTakesIsRefusedBeforeWriting)
{
    const std::string longName(300, 'n');
    // An empty result means that each part of the path is short enough. The limit is per name and
    // not per path: 255 bytes pass, 300 do not.
    EXPECT_NE(pathPartTooLong(fs::path("sync") / longName), "");
    EXPECT_EQ(pathPartTooLong(fs::path("sync") / std::string(255, 'n')), "");
    try {
        writeWholeFileInside(folder_, fs::path("sync") / longName, bytesOf("x"));
        ADD_FAILURE() << "a 300-byte name was written";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("300 bytes"), std::string::npos) << e.what();
    }
    // The folder sync is missing too, so the length is checked before any folder is made.
    EXPECT_TRUE(names().empty());
}

} // namespace
} // namespace zf
