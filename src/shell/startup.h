#pragma once
// The program from start to end: processor check, setup dialog, music, window and context,
// the checks of the GL, loading with the progress display, the music callbacks, the frame
// loop. Everything the sequence asks of the system goes through StartupPlatform, so that the
// order and every way out can be tested without a display or a sound card.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "playback/project_file.h"
#include "graph/demo_settings.h"
#include "render/gl_extensions.h"
#include "shell/command_line.h"

namespace zf {

class AudioStream;
class DemoRun;
struct Project;

// Shown as it stands.
inline constexpr const char* noSse2Message = "Sorry, sse/sse2 is required to run this demo.";

class StartupPlatform {
public:
    virtual ~StartupPlatform() = default;
    virtual bool cpuHasSse2() = 0;
    // Shows the setup dialog on `settings` (the preset choices); false when exit was chosen.
    virtual bool runSetupDialog(DemoSettings& settings) = 0;
    // Throws AudioError.
    virtual std::unique_ptr<AudioStream> openMusic(const std::string& path) = 0;
    // Opens the window and makes its context current; throws WindowError.
    virtual void openWindow(const DemoSettings& settings) = 0;
    virtual std::string missingGlRequirements() = 0;
    virtual int maxVertexTextureUnits() = 0;
    virtual void closeWindow() = 0;
    // One message for the user: a message box where there is a display, and stderr.
    virtual void showError(const std::string& message) = 0;
    // Loads and precalculates behind the progress display, then clears the screen to black.
    // Throws BlobError, and QuitRequested when the window is closed meanwhile.
    virtual std::unique_ptr<Project> loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings) = 0;
    // Plays the run's music and draws its frames until it ends. Throws AudioError.
    virtual void runFrameLoop(DemoRun& run) = 0;
};

// The settings the dialog starts from: its defaults with the command line's presets.
DemoSettings presetSettings(const CommandLine& options);
// The settings of an off-screen picture: the presets at --size or `defaultSize`, with the
// picture's own aspect unless --aspect says otherwise, so a 16:9 picture is not a stretched 4:3.
DemoSettings outputSettings(const CommandLine& options, int defaultWidth, int defaultHeight);

// The project to play: the built-in one, or the file given (a blob, or a source compiled
// here). Throws ProjectFileError with a message naming the file.
ProjectFile projectFileFor(const CommandLine& options);

// Runs the program; answers the exit status (0 when the demo played or exit was chosen).
int runStartup(const CommandLine& options, StartupPlatform& platform);

} // namespace zf
