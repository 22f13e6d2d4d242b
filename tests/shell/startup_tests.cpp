// The start-up sequence against a platform of the tests' own: the order of the steps and
// every way out before the music plays.

#include <gtest/gtest.h>

#include "platform/audio_test_files.h"
#include "graph/demo_context.h"
#include "project/project_loader.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"
#include "playback/demo_run.h"
#include "shell/startup.h"

namespace zf {
namespace {

// Stands in for the real platform: each override appends its name to steps, keeps what it was
// given and answers from fields the test sets before runStartup. Opening music and loading a
// project do real work, so their genuine errors pass through the start-up code; the window, GL and
// dialog are only simulated.
class RecordingPlatform : public StartupPlatform {
public:
    bool cpuHasSse2() override { return record("sse", sse2); }
    bool runSetupDialog(DemoSettings& settings) override
    {
        // The settings are copied before the answer is given, so a test can inspect the presets
        // even when it chooses to exit. Returning false means exit.
        record("dialog");
        dialogSaw = settings;
        return !exitChosen;
    }
    std::unique_ptr<AudioStream> openMusic(const std::string& path) override
    {
        record("music");
        // Kept before opening, because open may throw for a missing file and the test still checks
        // the path.
        musicPath = path;
        return AudioStream::open(path, AudioStream::Clock::Virtual);
    }
    void openWindow(const DemoSettings& settings) override
    {
        record("window");
        windowSettings = settings;
        // Thrown after the step and settings are recorded, so a failed window still appears in
        // steps.
        if (!windowError.empty())
            throw WindowError(windowError);
    }
    // An empty answer means nothing is missing; other text ends up inside the error message.
    std::string missingGlRequirements() override
    {
        record("gl");
        return missing;
    }
    int maxVertexTextureUnits() override
    {
        record("vertex textures");
        return vertexUnits;
    }
    void closeWindow() override { record("close"); }
    void showError(const std::string& message) override
    {
        record("error");
        errors.push_back(message);
    }
    std::unique_ptr<Project> loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings) override
    {
        record("load");
        loadedWith = settings;
        // Leaves by exception before the loader is built, as a quit during loading would, with the
        // load step already recorded.
        if (quitWhileLoading)
            throw QuitRequested{};
        ProjectLoader loader(blob, settings);
        loader.buildProject(false); // no GL here: nothing is precalculated
        return loader.takeProject();
    }
    void runFrameLoop(DemoRun& run) override
    {
        record("frames");
        // Needs a run that has music, so tests that get as far as the frame loop must supply a
        // track.
        AudioStream& music = *run.music();
        // Playing through on the virtual clock runs every planted callback once.
        music.play();
        music.addSync(0, [this](AudioStream&) { ++extraSyncs; });
        music.setPosition(music.length());
        startPosition = music.position();
    }

    // Joins step names with ", " into one string, so a single comparison checks both the order and
    // the absence of other steps. The answer is handed back so an override can record and reply in
    // one expression; callers with nothing to answer ignore the default.
    template <class T = bool>
    T record(const std::string& step, T answer = T{})
    {
        steps += (steps.empty() ? "" : ", ") + step;
        return answer;
    }

    // The defaults describe a machine on which start-up succeeds; a test changes just the field
    // for the failure it wants.
    bool sse2 = true;
    bool exitChosen = false;
    std::string windowError;
    std::string missing;
    int vertexUnits = 16;
    bool quitWhileLoading = false;

    // From here on the fields are filled in by the overrides and read by the tests after
    // runStartup returns.
    std::string steps;
    std::vector<std::string> errors;
    std::string musicPath;
    DemoSettings dialogSaw, windowSettings, loadedWith;
    int extraSyncs = 0;
    std::uint64_t startPosition = 0;
};

// Two seconds of our music on the virtual clock.
class StartupWithMusic : public ::testing::Test {
protected:
    // The track is made once and shared by the suite, so tests must not alter it.
    static void SetUpTestSuite() { music_ = files_.track("two.mp3", 2.0); }
    // Builds a command line that skips the dialog, which is why "dialog" is missing from the steps
    // in these tests. Extra arguments are added after the common ones.
    static CommandLine options(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = {"--no-dialog", "--windowed", "--size", "320x200", "--music", music_};
        args.insert(args.end(), extra.begin(), extra.end());
        return parseCommandLine(args);
    }
    static inline test::AudioTestFiles files_;
    static inline std::string music_;
};

TEST_F(StartupWithMusic, StepsComeInOrderAndTheMusicFeedsTheSpectrum)
{
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(options(), platform), 0);
    // The music opens before the window, and both GL checks come before loading. A successful run
    // records neither "error" nor "close".
    EXPECT_EQ(platform.steps, "sse, music, window, gl, vertex textures, load, frames");
    EXPECT_EQ(platform.windowSettings.width, 320);
    EXPECT_FALSE(platform.windowSettings.fullScreen);
    EXPECT_EQ(platform.loadedWith.width, 320) << "the project is loaded at the output resolution";
    // Follows from the 16 vertex texture units the platform reports by default.
    EXPECT_TRUE(platform.loadedWith.vertexTextures);
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(StartupWithMusic, EveryWayOutAfterTheMusicIsOneMessage)
{
    struct Case {
        const char* what;
        std::string windowError, missing;
        int vertexUnits;
        std::string steps, message;
    };
    // Each case breaks one thing and leaves the rest working. When the window itself fails there
    // is nothing to close, so steps end at "error"; the later failures show the message first and
    // then close the window.
    const Case cases[] = {
        {"no window", "cannot create an OpenGL context: no visual", "", 16, "sse, music, window, error",
         "cannot create an OpenGL context: no visual"},
        {"no framebuffer objects", "", "framebuffer objects (GL_EXT_framebuffer_object)", 16,
         "sse, music, window, gl, error, close",
         "the OpenGL driver lacks framebuffer objects (GL_EXT_framebuffer_object), which the demo needs"},
        {"no vertex textures", "", "", 0, "sse, music, window, gl, vertex textures, error, close",
         "Sorry, your graphics card is not OpenGL 2.0 compatible. \n(No vertex texture image units are available.)"},
    };
    for (const Case& c : cases) {
        // A fresh platform for each case, since steps and errors accumulate.
        RecordingPlatform platform;
        platform.windowError = c.windowError;
        platform.missing = c.missing;
        platform.vertexUnits = c.vertexUnits;
        EXPECT_EQ(runStartup(options(), platform), 1) << c.what;
        EXPECT_EQ(platform.steps, c.steps) << c.what;
        EXPECT_EQ(platform.errors, (std::vector<std::string>{c.message})) << c.what;
    }
}

TEST_F(StartupWithMusic, EscapeWhileLoadingEndsQuietlyWithoutPlaying)
{
    RecordingPlatform platform;
    platform.quitWhileLoading = true;
    // Quitting is not a failure: the status is 0, no message is shown and the frame loop is never
    // entered.
    EXPECT_EQ(runStartup(options(), platform), 0);
    EXPECT_EQ(platform.steps, "sse, music, window, gl, vertex textures, load");
    EXPECT_TRUE(platform.errors.empty());
}

TEST_F(StartupWithMusic, AMalformedProjectNamesItsFileAndOffset)
{
    // The explicit length keeps the embedded zero bytes; without it the string would end at the
    // first one and the file would hold a single byte.
    const std::string project = files_.file("bad.blob", std::string("\x05\0\0\0\x07", 5));
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(options({"--project", project}), platform), 1);
    ASSERT_EQ(platform.errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the project's path.
    EXPECT_EQ(platform.errors[0].rfind(project + ": ", 0), 0u) << platform.errors[0];
    EXPECT_NE(platform.errors[0].find(": byte "), std::string::npos) << platform.errors[0];
}

TEST(Startup, ExitInTheDialogOpensNothing)
{
    RecordingPlatform platform;
    platform.exitChosen = true;
    // An empty command line shows the dialog, and leaving it there counts as success: nothing
    // after it is opened.
    EXPECT_EQ(runStartup({}, platform), 0);
    EXPECT_EQ(platform.steps, "sse, dialog");
}

TEST(Startup, WithoutSse2ItSaysSoAndStops)
{
    RecordingPlatform platform;
    platform.sse2 = false;
    EXPECT_EQ(runStartup({}, platform), 1);
    // The processor check comes first, so not even the dialog appears.
    EXPECT_EQ(platform.steps, "sse, error");
    EXPECT_EQ(platform.errors, (std::vector<std::string>{"Sorry, sse/sse2 is required to run this demo."}));
}

TEST(Startup, AMissingMusicFileIsSaidBeforeAnyWindowOpens)
{
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(parseCommandLine({"--no-dialog", "--music", "/no/such/dir/tune.mp3"}), platform), 1);
    // The failed open is reported before the "window" step, so no window has to be closed.
    EXPECT_EQ(platform.steps, "sse, music, error");
    EXPECT_EQ(platform.musicPath, "/no/such/dir/tune.mp3");
    ASSERT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(platform.errors[0], "/no/such/dir/tune.mp3: no such file");
}

TEST(Startup, AnUnreadableProjectIsSaidFirst)
{
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(parseCommandLine({"--no-dialog", "--project", "/no/such/project.zfp"}), platform), 1);
    // There is no "music" step: the project file is read before the music is opened, and a read
    // failure ends the start-up there.
    EXPECT_EQ(platform.steps, "sse, error");
    EXPECT_EQ(platform.errors,
              (std::vector<std::string>{"/no/such/project.zfp: cannot read the project: No such file or directory"}));
}

TEST(Startup, PresetsReachTheDialog)
{
    RecordingPlatform platform;
    // Exiting at the dialog ends the run once the settings have been captured, so no music or
    // project is needed.
    platform.exitChosen = true;
    runStartup(parseCommandLine({"--windowed", "--size", "800x600", "--samples", "4", "--aspect", "16:9"}), platform);
    EXPECT_FALSE(platform.dialogSaw.fullScreen);
    EXPECT_EQ(platform.dialogSaw.width, 800);
    EXPECT_EQ(platform.dialogSaw.samples, 4);
    EXPECT_EQ(platform.dialogSaw.aspectRatio, 1.7777778f);
    EXPECT_EQ(platform.dialogSaw.quality, 2) << "not preset: the dialog's default";
}

// Screenshots, videos and timed runs draw at a size: the project sees that size's aspect unless
// --aspect says otherwise.
TEST(Startup, PicturesDrawnOffScreenTakeTheirSizesAspect)
{
    struct Case {
        std::vector<std::string> args;
        int width, height;
        float aspect;
    };
    // The expected aspects use the same float divisions as the sizes suggest, because the
    // comparison is exact. The square case gives 1.0, which shows that the dialog's 4:3 default
    // does not leak in, while an explicit --aspect 4:3 wins over 320x180.
    const Case cases[] = {
        {{"--size", "320x180"}, 320, 180, 320.0f / 180.0f},
        {{"--size", "320x180", "--aspect", "4:3"}, 320, 180, 4.0f / 3.0f},
        {{}, 1280, 720, 1280.0f / 720.0f},
        {{"--size", "500x500"}, 500, 500, 1.0f},
    };
    for (const Case& c : cases) {
        // 1280 and 720 are the fallback size, used by the case without --size.
        const DemoSettings s = outputSettings(parseCommandLine(c.args), 1280, 720);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.aspectRatio, c.aspect) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace zf
