// The start-up sequence against a platform of the tests' own: the order of the steps and
// every way out before the music plays.

#include <gtest/gtest.h>

#include "project/project_loader.h"
#include "shell/platform/audio_stream.h"
#include "shell/platform/demo_window.h"
#include "shell/startup.h"

namespace zf {
namespace {

class RecordingPlatform : public StartupPlatform {
public:
    bool cpuHasSse2() override { return record("sse", sse2); }
    bool runSetupDialog(DemoSettings& settings) override
    {
        record("dialog");
        dialogSaw = settings;
        return !exitChosen;
    }
    std::unique_ptr<AudioStream> openMusic(const std::string& path) override
    {
        record("music");
        musicPath = path;
        throw AudioError(path + ": no such file");
    }
    void openWindow(const DemoSettings& settings) override
    {
        record("window");
        windowSettings = settings;
        if (!windowError.empty())
            throw WindowError(windowError);
    }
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
    std::unique_ptr<Project> loadProject(std::span<const std::uint8_t>, const DemoSettings&) override
    {
        record("load");
        return nullptr;
    }
    void runFrameLoop(AudioStream&) override { record("frames"); }

    template <class T = bool>
    T record(const std::string& step, T answer = T{})
    {
        steps += (steps.empty() ? "" : ", ") + step;
        return answer;
    }

    bool sse2 = true;
    bool exitChosen = false;
    std::string windowError;
    std::string missing;
    int vertexUnits = 16;

    std::string steps;
    std::vector<std::string> errors;
    std::string musicPath;
    DemoSettings dialogSaw, windowSettings;
};

TEST(Startup, ExitInTheDialogOpensNothing)
{
    RecordingPlatform platform;
    platform.exitChosen = true;
    EXPECT_EQ(runStartup({}, platform), 0);
    EXPECT_EQ(platform.steps, "sse, dialog");
}

TEST(Startup, WithoutSse2ItSaysSoAndStops)
{
    RecordingPlatform platform;
    platform.sse2 = false;
    EXPECT_EQ(runStartup({}, platform), 1);
    EXPECT_EQ(platform.steps, "sse, error");
    EXPECT_EQ(platform.errors, (std::vector<std::string>{"Sorry, sse/sse2 is required to run this demo."}));
}

TEST(Startup, AMissingMusicFileIsSaidBeforeAnyWindowOpens)
{
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(parseCommandLine({"--no-dialog", "--music", "/no/such/dir/tune.mp3"}), platform), 1);
    EXPECT_EQ(platform.steps, "sse, music, error");
    EXPECT_EQ(platform.musicPath, "/no/such/dir/tune.mp3");
    ASSERT_EQ(platform.errors.size(), 1u);
    EXPECT_EQ(platform.errors[0], "/no/such/dir/tune.mp3: no such file");
}

TEST(Startup, AnUnreadableProjectIsSaidFirst)
{
    RecordingPlatform platform;
    EXPECT_EQ(runStartup(parseCommandLine({"--no-dialog", "--project", "/no/such/project.zfp"}), platform), 1);
    EXPECT_EQ(platform.steps, "sse, error");
    EXPECT_EQ(platform.errors, (std::vector<std::string>{"/no/such/project.zfp: cannot read the project"}));
}

TEST(Startup, PresetsReachTheDialog)
{
    RecordingPlatform platform;
    platform.exitChosen = true;
    runStartup(parseCommandLine({"--windowed", "--size", "800x600", "--samples", "4", "--aspect", "16:9"}), platform);
    EXPECT_FALSE(platform.dialogSaw.fullScreen);
    EXPECT_EQ(platform.dialogSaw.width, 800);
    EXPECT_EQ(platform.dialogSaw.samples, 4);
    EXPECT_EQ(platform.dialogSaw.aspectRatio, 1.7777778f);
    EXPECT_EQ(platform.dialogSaw.quality, 2) << "not preset: the dialog's default";
}

} // namespace
} // namespace zf
