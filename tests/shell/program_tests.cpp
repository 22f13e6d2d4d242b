// The built program, run as a user runs it: to the end of a short piece of music, into an
// error, and for screenshots. The music is made by our own tool, a couple of seconds long.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "bitmap/png_file.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string err;
    double seconds = 0;
};

// Runs a command line through the shell with stderr captured; sound goes nowhere and errors
// are not shown in boxes that would wait for a click.
RunResult run(const std::string& command, const fs::path& errFile)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string line = "SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 120 " + command + " 2> " + errFile.string();
    const int raw = std::system(line.c_str());
    RunResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = fs::temp_directory_path() / ("zentrofalk_program_tests_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        music_ = (dir_ / "short.mp3").string();
        // Two seconds from the start of the second section (bar 9), where the beat runs: a
        // kick every 0.48 s from 0.
        const int made =
            std::system((std::string(ZF_ZFMUSIC) + " -o " + music_ + " --start 15.36 --seconds 2").c_str());
        ASSERT_EQ(made, 0) << "the music tool";
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static RunResult program(const std::string& args) { return run(std::string(ZF_PROGRAM) + " " + args, dir_ / "stderr.txt"); }
    static std::string path(const std::string& name) { return (dir_ / name).string(); }

    static inline fs::path dir_;
    static inline std::string music_;
};

TEST_F(ProgramTest, PlaysTheBuiltInProductionToTheEndOfTheMusic)
{
    const RunResult r = program("--no-dialog --windowed --size 160x120 --music " + music_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(r.seconds, 1.5) << "it plays the two seconds of music";
    EXPECT_LT(r.seconds, 60.0);
}

TEST_F(ProgramTest, AMissingMusicFileIsOneMessageAndExitStatus1)
{
    const RunResult r = program("--no-dialog --windowed --music " + path("nothing.mp3"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("zentrofalk: " + path("nothing.mp3"), 0), 0u) << r.err;
    EXPECT_LT(r.seconds, 20.0);
}

TEST_F(ProgramTest, UnreadableProjectsAndTimesPastTheEndAreOneMessageEach)
{
    const RunResult missing = program("--screenshot 1 " + path("x.png") + " --project " + path("none.zfp"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(path("none.zfp") + ": cannot read the project: No such file or directory"),
              std::string::npos)
        << missing.err;
    // The test music lasts two seconds.
    const RunResult late = program("--screenshot 5 " + path("x.png") + " --music " + music_);
    EXPECT_EQ(late.status, 1);
    EXPECT_NE(late.err.find("time 5 s is past the end of the music (2.00 s)"), std::string::npos) << late.err;
    EXPECT_FALSE(fs::exists(path("x.png"))) << "no black picture is written";
}

TEST_F(ProgramTest, WrongOptionsAreUsageErrors)
{
    const RunResult r = program("--size 12");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size takes WIDTHxHEIGHT"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ScreenshotsAtTwoTimesDiffer)
{
    const std::string sample = " --project " + std::string(ZF_SAMPLE_PROJECT);
    ASSERT_EQ(program("--screenshot 0.5 " + path("early.png") + " --size 160x120 --music " + music_ + sample).status, 0);
    const RunResult late = program("--screenshot 1.9 " + path("late.png") + " --size 160x120 --music " + music_ + sample);
    ASSERT_EQ(late.status, 0) << late.err;
    const PixelImage early = readPng(path("early.png"));
    const PixelImage later = readPng(path("late.png"));
    ASSERT_EQ(early.size(), (Vector2i{160, 120}));
    ASSERT_EQ(later.size(), early.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < early.pixelCount(); ++i)
        differing += !(early.pixels()[i] == later.pixels()[i]);
    EXPECT_GT(differing, early.pixelCount() / 10) << "the backdrop turns and the title types itself";
    EXPECT_EQ(early.at(80, 60).a, 255);

    ASSERT_EQ(program("--screenshot 0.5 " + path("again.png") + " --size 160x120 --music " + music_ + sample).status, 0);
    const PixelImage again = readPng(path("again.png"));
    EXPECT_TRUE(std::equal(early.pixels(), early.pixels() + early.pixelCount(), again.pixels()))
        << "the virtual clock makes a frame the same every time";
}

// The sample's emblem follows the bass of the music: just after a kick it is large, a quarter
// of a second later small again.
TEST_F(ProgramTest, TheEmblemSwellsOnTheKickDrum)
{
    auto litPixels = [](const PixelImage& image) {
        int lit = 0;
        for (int y = 0; y < image.height() * 6 / 10; ++y) // above the title
            for (int x = 0; x < image.width(); ++x) {
                const Rgba8 p = image.at(x, y);
                lit += p.r + p.g + p.b > 600;
            }
        return lit;
    };
    const std::string sample = " --project " + std::string(ZF_SAMPLE_PROJECT);
    ASSERT_EQ(program("--screenshot 1.01 " + path("kick.png") + " --size 320x240 --music " + music_ + sample).status, 0);
    ASSERT_EQ(program("--screenshot 1.31 " + path("between.png") + " --size 320x240 --music " + music_ + sample).status, 0);
    const int onKick = litPixels(readPng(path("kick.png")));
    const int between = litPixels(readPng(path("between.png")));
    EXPECT_GT(onKick, between * 3 / 2) << onKick << " lit pixels on the kick, " << between << " between";
}

// The timed run draws every frame of the music at the rate asked for and reports them as
// JSON; without its music it stops with one message.
TEST_F(ProgramTest, TimedRunReportsEveryFrame)
{
    const std::string out = path("report.json");
    const RunResult r = run(std::string(ZF_PROGRAM) + " --timedemo --fps 5 --json --size 64x48 --music " + music_ +
                                " > " + out,
                            dir_ / "stderr.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(out);
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_NE(report.str().find("{\"name\": \"all\", \"frames\": 10,"), std::string::npos)
        << "2 s of music at 5 frames a second: " << report.str();
    EXPECT_NE(report.str().find("\"name\": \"intro\""), std::string::npos) << report.str();

    const RunResult missing = program("--timedemo --music " + path("none.mp3"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.mp3"), std::string::npos) << missing.err;
}

// zfproj frame plays a project the way the program's screenshots do, spectrum included: the
// built-in production just after a kick comes out the same, pixel for pixel.
TEST_F(ProgramTest, ZfprojFrameDrawsWhatTheProgramsScreenshotShows)
{
    const std::string at = " 1.05 ";
    ASSERT_EQ(program("--screenshot" + at + path("program.png") + " --size 200x150 --music " + music_).status, 0);
    const RunResult tool = run(std::string(ZF_ZFPROJ) + " frame " + ZF_BUILTIN_PROJECT + " --time" + at +
                                   "--size 200x150 --music " + music_ + " -o " + path("tool.png"),
                               dir_ / "stderr.txt");
    ASSERT_EQ(tool.status, 0) << tool.err;
    const PixelImage fromProgram = readPng(path("program.png"));
    const PixelImage fromTool = readPng(path("tool.png"));
    ASSERT_EQ(fromTool.size(), fromProgram.size());
    EXPECT_TRUE(std::equal(fromProgram.pixels(), fromProgram.pixels() + fromProgram.pixelCount(), fromTool.pixels()));

}

} // namespace
} // namespace zf
