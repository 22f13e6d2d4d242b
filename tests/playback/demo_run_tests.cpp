// DemoRun: a project ends with its last clip or with its music, whichever comes first; the
// clock step turns music positions into frame times up to there; project files are read and
// refused the same way wherever they are opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio_test_files.h"
#include "playback/demo_run.h"
#include "project/text_format/tempo_map.h"
#include "render/gl_fixture.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

// Tests that build a DemoRun go through the GL fixture; the ProjectFile tests further down only
// read files and do without it.
class DemoRunTest : public test::GlTest {
protected:
    // Small to keep runs cheap. Tests that look at pixels pass their own size to renderFrameAt.
    static DemoSettings settings()
    {
        DemoSettings s;
        s.width = 32;
        s.height = 24;
        return s;
    }
    // With no music the last clip alone decides where the run ends.
    static RunInputs withoutMusic(ProjectFile file) { return {std::move(file), nullptr, "", AudioStream::Clock::Virtual}; }
    // Compiles the text in memory and fills in just the blob, so no project file is needed on
    // disk.
    static RunInputs source(const std::string& text)
    {
        ProjectFile file;
        file.blob = test::compileSource(text);
        return withoutMusic(std::move(file));
    }
};

// The last valid clip ends at 3.25 s. The clip from 9 to 8 lies later than both others, so
// counting it by mistake would move the end to 8 or 9 s.
const std::string twoClips = test::projectSource("  a: FloatOperator\n  b: FloatOperator\n",
                                                 "timeline\n  track\n    clip a from 0 to 2.5\n  track\n"
                                                 "    clip b from 1 to 3.25\n    clip a from 9 to 8\n");

TEST_F(DemoRunTest, TheShippedProjectsEndWithTheirLastClip)
{
    struct Case {
        const char* file;
        int endMilliseconds;
    };
    const Case cases[] = {{"scene_showcase.zfp", 25000}, {"zentrofalk.zfp", 161399}};
    for (const Case& c : cases) {
        DemoRun run(withoutMusic(readProjectFile(std::string(ZF_PROJECTS_DIR) + "/" + c.file)), settings());
        EXPECT_EQ(run.endMilliseconds(), c.endMilliseconds) << c.file;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.file << ": loading leaves no GL error behind";
    }
}

// The first project leaves out nearly every field: the defaults alone give a lit torus in the
// middle of the screen, with its glow around it, and black corners.
TEST_F(DemoRunTest, TheFirstProjectShowsItsObjectFromDefaultsAlone)
{
    DemoRun run(withoutMusic(readProjectFile(std::string(ZF_PROJECTS_DIR) + "/first_light.zfp")), settings());
    const PixelImage frame = run.renderFrameAt(3.0, {160, 90});
    // The sum of three eight-bit channels, from 0 to 765.
    const auto brightness = [&](int x, int y) {
        const Rgba8 p = frame.at(x, y);
        return p.r + p.g + p.b;
    };
    // The box searched is the middle 60 by 30 pixels, 1800 in all, of which more than 200 have to
    // be brighter than 30.
    int brightest = 0, lit = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 50; x < 110; ++x) {
            brightest = std::max(brightest, brightness(x, y));
            lit += brightness(x, y) > 30 ? 1 : 0;
        }
    EXPECT_GT(brightest, 300) << "a lit surface";
    EXPECT_GT(lit, 200) << "an object, not a speck";
    // No term can be negative, so a sum of 0 means that all four corners are black.
    EXPECT_EQ(brightness(0, 0) + brightness(159, 0) + brightness(0, 89) + brightness(159, 89), 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Every shipped project, drawn at one frame a second from start to end, leaves no GL error
// behind on this driver.
TEST_F(DemoRunTest, TheShippedProjectsDrawWithoutAGlError)
{
    for (const char* file : {"sample.zfp", "scene_showcase.zfp", "texture_chain.zfp", "first_light.zfp", "zentrofalk.zfp"}) {
        DemoRun run(withoutMusic(readProjectFile(std::string(ZF_PROJECTS_DIR) + "/" + file)), settings());
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << file << " while loading";
        // Stays below the end, since renderFrameAt throws FrameTimeError for a time past it.
        for (double t = 0; t < run.endSeconds(); t += 1.0) {
            run.renderFrameAt(t, {64, 48});
            const GLenum error = glGetError();
            // Stops at the first bad frame, which names the file and second.
            ASSERT_EQ(error, GL_NO_ERROR) << file << " at " << t << " s";
        }
    }
}

// Positions are cut to whole milliseconds before they are compared with the end: 1.2349 becomes
// 1234 ms, 3.25 is 3250 ms and still drawn, 3.251 is one too many. Past the end frameAt returns
// nothing, while renderFrameAt throws.
TEST_F(DemoRunTest, TheClockStepStopsAfterTheLastMillisecondOfTheLastClip)
{
    DemoRun run(source(twoClips), settings());
    EXPECT_EQ(run.endMilliseconds(), 3250) << "a clip that ends before it starts never plays, nor ends the run";
    EXPECT_EQ(run.frameAt(0.0), 0.0f);
    EXPECT_EQ(run.frameAt(1.2349), 1.234f) << "whole milliseconds, truncated";
    EXPECT_EQ(run.frameAt(3.25), 3.25f) << "the last millisecond is drawn";
    EXPECT_FALSE(run.frameAt(3.251).has_value());
    EXPECT_THROW(run.renderFrameAt(3.3, {8, 8}), FrameTimeError);
}

TEST_F(DemoRunTest, ShorterMusicEndsTheRunFirst)
{
    // Declared before the run, so it is destroyed after it and the music file exists as long as
    // the run does.
    test::AudioTestFiles files;
    ProjectFile file;
    file.blob = test::compileSource(twoClips);
    DemoRun run(openRunInputs(std::move(file), files.track("short.mp3", 2.0), AudioStream::Clock::Virtual), settings());
    // MP3 stores whole frames of 1152 samples, about 26 ms at 44100 Hz, so the length can't match
    // 2 s exactly.
    EXPECT_NEAR(run.endSeconds(), 2.0, 0.03);
    EXPECT_TRUE(run.frameAt(1.5).has_value());
    // 2.9 s is still inside clip b, which ends at 3.25, so only the music can have ended the run.
    EXPECT_FALSE(run.frameAt(2.9).has_value()) << "past the music's end";
}

// At 2.0 s both clips play, a until 2.5 and b from 1 to 3.25; at 3.0 s b is left alone.
TEST_F(DemoRunTest, TheMomentNamesTheClipsSectionAndBar)
{
    DemoRun run(source(twoClips), settings());
    const DemoRun::Moment now = run.momentAt(2.0);
    ASSERT_EQ(now.clips.size(), 2u);
    EXPECT_EQ(now.clips[0].className, "FloatOperator");
    EXPECT_EQ(now.clips[1].start, 1.0f);
    EXPECT_EQ(now.clips[1].end, 3.25f);
    EXPECT_EQ(now.barBeat, builtinTempoMap().barBeatAt(2.0));
    EXPECT_EQ(run.momentAt(3.0).clips.size(), 1u);
}

TEST(ProjectFile, RefusesWhatIsNotAProjectWithTheFileInTheMessage)
{
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_project_file_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "broken.zfp") << "graph\n  a: NoSuchClass\n";
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {dir.string(), dir.string() + ": not a file"},
        {(dir / "missing.zfp").string(), (dir / "missing.zfp").string() + ": cannot read the project: No such file"},
        {(dir / "broken.zfp").string(), (dir / "broken.zfp").string() + ":2:"},
    };
    for (const Case& c : cases) {
        try {
            readProjectFile(c.path);
            // Reached only if nothing was thrown.
            ADD_FAILURE() << c.path << " was read";
        } catch (const ProjectFileError& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // the rest of the message is left open.
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
    }
    fs::remove_all(dir);
}

// The include names no directory and is found beside main.zfp. The part holds a bare indented node
// line, which joins the graph it is included in, and it is listed at index 1.
TEST(ProjectFile, ASourceListsTheFilesItIncludes)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_project_includes_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "part.zfp") << "  b: FloatOperator\n";
    std::ofstream(dir / "main.zfp") << test::projectSource("  a: FloatOperator\n  include \"part.zfp\"\n");
    const ProjectFile file = readProjectFile((dir / "main.zfp").string());
    EXPECT_TRUE(file.source.has_value());
    ASSERT_EQ(file.files.size(), 2u);
    EXPECT_EQ(fs::path(file.files[1]).filename(), "part.zfp");
    EXPECT_FALSE(file.blob.empty());
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
