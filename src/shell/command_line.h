#pragma once
// The program's options. With none, the program behaves as it always did: the setup dialog,
// full screen by default, the music from the working directory. The options are for
// developers, tests and users who want to skip or preset the dialog.

#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "playback/sync_address.h"

#include <cstdint>

namespace zf {

// Where the studio listens for OSC when --osc gives no port.
inline constexpr std::uint16_t defaultOscPort = 9000;

struct CommandLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    bool help = false;
    bool version = false;
    bool noDialog = false;
    bool windowed = false;
    std::optional<int> width, height;
    std::optional<int> samples;   // 0, 2 or 4
    std::optional<int> quality;   // 0 to 4
    std::optional<float> aspect;  // one of the dialog's ratios
    std::optional<bool> msLinear;
    std::string projectFile;      // empty: the built-in project
    std::string musicFile;        // empty: zu_lamo.mp3, looked for in the usual places
    bool vsync = true;
    std::optional<double> screenshotTime;
    std::string screenshotFile;
    bool timedemo = false; // play the whole demo off-screen as fast as it goes and report
    int fps = 60;          // frames per second of music time in a timed run
    bool json = false;     // the timed run's report as JSON
    bool profile = false;  // the timed run also reports where each section's frame time goes
    std::string renderFile;        // --render: a video file, or a directory (ending in /) for PNGs
    std::optional<double> fromTime; // --from: the first frame's music time
    std::optional<double> toTime;   // --to: where the video ends
    // --frames FIRST:LAST: frame indices at --fps from the music's start, both drawn, into a
    // piece of pictures only (see docs/rendering.md)
    std::optional<std::pair<long, long>> frames;
    int crf = 20;                  // --crf: H.264 quality
    bool dev = false;              // --dev: the developer player
    bool studio = false;           // --studio: --dev, on the showcase unless a file is given
    std::string inputScript;       // --input-script: a studio session replayed (with --dev)
    bool glDebug = false;          // --gl-debug: a debug context, the driver's messages on stderr
    std::optional<SyncAddress> sync; // --sync: the sync editor to follow
    std::optional<SyncAddress> osc;  // --osc: where the studio listens for OSC controls
    std::optional<std::string> midi; // --midi: the MIDI outputs to take ("" for every one)
};

// Throws CommandLineError with a message fit for the user.
// The full program, or the player that releases carry: it plays, takes screenshots and timed
// runs, and has no studio, video export or sync editor link.
enum class Program { Full, Player };

CommandLine parseCommandLine(const std::vector<std::string>& args, Program program = Program::Full);

// What --help prints.
const char* commandLineHelp(Program program = Program::Full);

} // namespace zf
