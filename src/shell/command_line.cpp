/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks the
 * combinations that only make sense once everything has been read. Small parsers turn each value
 * into a number, range or choice and throw CommandLineError with the option's name when it doesn't
 * fit. A table of options supplies the help text and tells which options the player lacks, while
 * the parsing itself is a separate chain of comparisons, so the two must be kept in step.
 */
#include "shell/command_line.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "playback/frame_size.h"

namespace zf {

namespace {

// The whole text must be a number: from_chars stops at the first character it can't use, so
// comparing its end with the text's end refuses "12x". It also skips no spaces and takes no
// leading plus, and reports overflow through ec. Both low and high are allowed values.
int parseInt(const std::string& option, const std::string& text, int low, int high)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high)
        throw CommandLineError(option + " takes a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high) + ", not '" + text + "'");
    return n;
}

// Read as a double: 15.36 as a float is 15.3599997 s, whose frame is the millisecond before.
double parseTime(const std::string& option, const std::string& text)
{
    double t = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), t);
    // from_chars also reads "inf" and "nan" as doubles, so isfinite is needed to turn them away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(t) || t < 0)
        throw CommandLineError(option + " takes a time in seconds, not '" + text + "'");
    return t;
}

// Splits at the first colon and needs a whole number on each side: "10:20" gives 10 and 20. "10:"
// fails on its empty half, and "1:2:3" fails because "2:3" is not one number.
std::pair<long, long> parseFrames(const std::string& text)
{
    const std::size_t colon = text.find(':');
    long first = -1, last = -1;
    const auto whole = [](std::string_view part, long& n) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        return ec == std::errc() && end == part.data() + part.size() && n >= 0;
    };
    // The test for a missing colon must come first: npos + 1 wraps to 0, and the second half would
    // be the whole text.
    if (colon == std::string::npos || !whole(std::string_view(text).substr(0, colon), first) ||
        !whole(std::string_view(text).substr(colon + 1), last))
        throw CommandLineError("--frames takes FIRST:LAST, two frame numbers from 0, not '" + text + "'");
    // Equal numbers pass, since both ends are drawn: "5:5" is one frame.
    if (last < first)
        throw CommandLineError("--frames " + text + " ends before it starts");
    return {first, last};
}

void parseSize(const std::string& text, CommandLine& c)
{
    // parseFrameSize has its own error type. It is turned into CommandLineError here so that
    // callers have one type to catch, and width and height are set only when both were read.
    try {
        const Vector2i size = parseFrameSize("--size", text);
        c.width = size.x;
        c.height = size.y;
    } catch (const FrameSizeError& e) {
        throw CommandLineError(e.what());
    }
}

// Matches the spelling, not the value: "8:5" is refused although it equals 16:10.
float parseAspect(const std::string& text)
{
    struct Ratio {
        const char* name;
        float value;
    };
    static const Ratio ratios[] = {{"4:3", 4.0f / 3.0f}, {"5:4", 1.25f}, {"16:9", 16.0f / 9.0f}, {"16:10", 1.6f}};
    for (const Ratio& r : ratios)
        if (text == r.name)
            return r.value;
    throw CommandLineError("--aspect takes 4:3, 5:4, 16:9 or 16:10, not '" + text + "'");
}

// The comparison is exact, so "ON" or "1" is an error and not taken as off.
bool parseOnOff(const std::string& option, const std::string& text)
{
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    throw CommandLineError(option + " takes on or off, not '" + text + "'");
}

} // namespace

namespace {

// One row per option: the names it goes by, its lines in --help, and whether the player has
// it. The player only plays: it leaves out the studio, the video export and the sync editor.
struct OptionRow {
    // Options that share a help text share a row, as --from and --to do, and so are kept from the
    // player together.
    std::vector<std::string_view> names;
    // Appended to the help as it stands, so it carries its own indent and ends with a newline.
    const char* help;
    bool player;
};

// Built once, on the first call, and listed in --help in this order. A row only documents an
// option: without a branch in parseCommandLine it is still refused as unknown.
const std::vector<OptionRow>& optionRows()
{
    static const std::vector<OptionRow> rows = {
        {{"--help", "-h"}, "  --help                 show this and exit\n", true},
        {{"--version"}, "  --version              show the version and exit\n", true},
        {{"--no-dialog"}, "  --no-dialog            start at once with the dialog's choices (as preset below)\n", true},
        {{"--windowed"}, "  --windowed             a window instead of full screen\n", true},
        {{"--size"}, "  --size WxH             the resolution, for example 1280x720\n", true},
        {{"--samples"}, "  --samples N            the Sampling choice: 0, 2 or 4\n", true},
        {{"--quality"}, "  --quality N            the Quality choice: 0 (Poor) to 4 (Ultra)\n", true},
        {{"--aspect"},
         "  --aspect R             the AspectRatio choice: 4:3, 5:4, 16:9 or 16:10 (pictures drawn\n"
         "                         off-screen take their size's aspect without it)\n",
         true},
        {{"--ms-linear"}, "  --ms-linear on|off     the MSLinear choice\n", true},
        {{"--project"}, "  --project FILE         play a project blob or project source instead of the built-in one\n", true},
        {{"--music"}, "  --music FILE           play this MP3 file instead of zu_lamo.mp3\n", true},
        {{"--no-vsync"}, "  --no-vsync             do not wait for the display between frames\n", true},
        {{"--screenshot"},
         "  --screenshot T OUT.png load, draw the frame at music time T seconds off-screen, write it\n"
         "                         as PNG and exit (no dialog, no window, no sound)\n",
         true},
        {{"--timedemo"},
         "  --timedemo             draw the whole demo off-screen on the music's clock as fast as it\n"
         "                         goes (default 640x480) and report frame times per section\n",
         true},
        {{"--render"},
         "  --render OUT           draw the demo off-screen on the music's clock into a video with its\n"
         "                         music (H.264 and AAC; OUT.mp4, OUT.mkv ...), or into numbered PNGs\n"
         "                         when OUT ends in / (default size 1280x720); Ctrl-C stops early with\n"
         "                         a playable file\n",
         false},
        {{"--from", "--to"},
         "  --from T, --to T       the range of music time to render (default: the whole run, to the\n"
         "                         project's last clip or the music's end)\n",
         false},
        {{"--frames"},
         "  --frames FIRST:LAST    render frames FIRST to LAST (numbered from 0 at --fps) into a piece\n"
         "                         of pictures only, to join with others (docs/rendering.md)\n",
         false},
        {{"--crf"}, "  --crf N                the video's quality, 0 (lossless) to 51 (default 20)\n", false},
        {{"--fps"}, "  --fps N                frames per second of music in a timed run or a video (default 60)\n", true},
        {{"--dev"},
         "  --dev                  the developer player: a window (1280x720 unless --size) with an\n"
         "                         overlay; Space pauses, Left/Right seek, PgUp/PgDn jump by section,\n"
         "                         L loops, -/+ change the speed; a --project source is compiled again\n"
         "                         whenever it changes, and its nodes' fields can be changed in the\n"
         "                         inspector and written back (Ctrl-S saves, Ctrl-Z undoes); F1 lists\n"
         "                         every key (see docs/studio.md)\n",
         false},
        {{"--studio"},
         "  --studio [FILE]        the studio (--dev) on the project source FILE, or on the scene\n"
         "                         showcase installed with the program when none is given\n",
         false},
        {{"--input-script"},
         "  --input-script FILE    with --dev: replay a written session of keys, clicks and drags,\n"
         "                         one step a frame, then quit (docs/studio.md)\n",
         false},
        {{"--gl-debug"},
         "  --gl-debug             a debug GL context: every GL error and driver warning is written\n"
         "                         once to stderr with the operator that was drawing (#N is the\n"
         "                         item index) and the frame time, and counted at the end\n",
         true},
        {{"--sync"},
         "  --sync [HOST:]PORT     follow a sync editor (default 127.0.0.1:1338) for the tracks the\n"
         "                         --project source names: with --dev live (its keys change the\n"
         "                         picture at once, it seeks and pauses the player, its save writes\n"
         "                         the track files; without one, tries again every 3 s); with\n"
         "                         --screenshot, --timedemo and --render its keys are fetched once\n",
         false},
        {{"--osc"},
         "  --osc [HOST:]PORT      with --dev: listen for OSC messages (default 127.0.0.1:9000) that\n"
         "                         move the project's live controls (its controls section)\n",
         false},
        {{"--midi"},
         "  --midi [PORT-NAME]     with --dev: take MIDI controllers (through JACK) that move the\n"
         "                         project's live controls: the outputs whose names hold PORT-NAME,\n"
         "                         or every one\n",
         false},
        {{"--json"}, "  --json                 the timed run's report as JSON\n", true},
        {{"--profile"},
         "  --profile              after a timed run, draw every frame again and report where the\n"
         "                         time goes, per section: the costliest operator classes and\n"
         "                         operators (#N is the item index), GL work included\n",
         true},
    };
    return rows;
}

// A name found in no row gives false, so a mistyped option gets the general message and not the
// one that points to the full program.
bool playerLacks(const std::string& option)
{
    for (const OptionRow& row : optionRows())
        for (std::string_view name : row.names)
            if (name == option)
                return !row.player;
    return false;
}

std::string helpText(Program program)
{
    const bool player = program == Program::Player;
    std::string text = std::string("usage: ") + (player ? "zentrofalk-player" : "zentrofalk") +
                       " [OPTIONS]\n"
                       "\n"
                       "Plays the demo. Without options a setup dialog asks for the resolution, full screen,\n"
                       "sampling, quality, aspect ratio and MSLinear; the options preset those choices.\n"
                       "\n";
    for (const OptionRow& row : optionRows())
        if (row.player || !player)
            text += row.help;
    text += "\n"
            "zu_lamo.mp3 is looked for in the working directory, beside the program, then in the\n"
            "installed data directory. Escape or closing the window ends the demo.\n";
    return text;
}

} // namespace

// A repeated option overwrites its earlier value, so the last one wins. Rules that involve two
// options wait until after the loop, because options may come in any order.
CommandLine parseCommandLine(const std::vector<std::string>& args, Program program)
{
    CommandLine c;
    std::string fromText, toText; // as typed, for messages
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop's own step then passes over it. Whatever comes next
        // is taken, even with a leading dash: "--from -1" reaches parseTime and is refused there
        // as a time, while "--music --json" takes "--json" as the file's name.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw CommandLineError(a + " needs a value");
            return args[++i];
        };
        // Asked before the chain below, which would otherwise accept the option in the player too.
        if (program == Program::Player && playerLacks(a))
            throw CommandLineError("unknown option '" + a + "' (the player only plays; zentrofalk has it)");
        if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--version")
            c.version = true;
        else if (a == "--no-dialog")
            c.noDialog = true;
        else if (a == "--windowed")
            c.windowed = true;
        else if (a == "--no-vsync")
            c.vsync = false;
        else if (a == "--size")
            parseSize(value(), c);
        else if (a == "--samples") {
            // The range check lets 1 and 3 through, so the next test refuses them.
            const int n = parseInt(a, value(), 0, 4);
            if (n != 0 && n != 2 && n != 4)
                throw CommandLineError("--samples takes 0, 2 or 4, not '" + std::to_string(n) + "'");
            c.samples = n;
        } else if (a == "--quality")
            c.quality = parseInt(a, value(), 0, 4);
        else if (a == "--aspect")
            c.aspect = parseAspect(value());
        else if (a == "--ms-linear")
            c.msLinear = parseOnOff(a, value());
        else if (a == "--project")
            c.projectFile = value();
        else if (a == "--music")
            c.musicFile = value();
        else if (a == "--timedemo")
            c.timedemo = true;
        else if (a == "--fps")
            c.fps = parseInt(a, value(), 1, 1000);
        else if (a == "--json")
            c.json = true;
        else if (a == "--profile")
            c.profile = true;
        else if (a == "--render")
            c.renderFile = value();
        else if (a == "--from")
            c.fromTime = parseTime(a, fromText = value());
        else if (a == "--to")
            c.toTime = parseTime(a, toText = value());
        else if (a == "--frames")
            c.frames = parseFrames(value());
        else if (a == "--dev")
            c.dev = true;
        else if (a == "--studio") {
            // The file may be left out (a desktop entry's %f is, without one): the showcase.
            c.dev = c.studio = true;
            // Only looks ahead: an argument with a leading dash is left for the next turn of the
            // loop. "--studio --windowed" therefore sets no file, and a --project given earlier
            // stays in force.
            if (i + 1 < args.size() && !args[i + 1].starts_with("-"))
                c.projectFile = value();
        }
        else if (a == "--input-script")
            c.inputScript = value();
        else if (a == "--gl-debug")
            c.glDebug = true;
        else if (a == "--sync") {
            // The address may be left out: the editor's usual one.
            const bool given = i + 1 < args.size() && !args[i + 1].starts_with("-");
            // A malformed address throws SyncError, which callers of this function are not told to
            // expect, so it is passed on as CommandLineError with the same message.
            try {
                c.sync = given ? parseSyncAddress(value()) : SyncAddress{};
            } catch (const SyncError& e) {
                throw CommandLineError(e.what());
            }
        }
        else if (a == "--osc") {
            // The address may be left out: this machine only, on the usual port.
            const bool given = i + 1 < args.size() && !args[i + 1].starts_with("-");
            // Without an address the default is spelled out, as an empty SyncAddress stands for
            // the sync editor's.
            try {
                c.osc = given ? parseSyncAddress(value(), "--osc") : SyncAddress{"127.0.0.1", defaultOscPort};
            } catch (const SyncError& e) {
                throw CommandLineError(e.what());
            }
        }
        else if (a == "--midi") {
            // Without a name the option still holds a value, the empty string. That keeps "every
            // output" apart from --midi not being given at all.
            const bool given = i + 1 < args.size() && !args[i + 1].starts_with("-");
            c.midi = given ? value() : std::string();
        }
        else if (a == "--crf")
            c.crf = parseInt(a, value(), 0, 51);
        else if (a == "--screenshot") {
            // Two calls in two statements fix the order: the time is taken first, then the file.
            // If the file is missing, the error names --screenshot.
            c.screenshotTime = parseTime(a, value());
            c.screenshotFile = value();
        } else
            throw CommandLineError("unknown option '" + a + "'");
    }
    // Checked here and not in the branch, since --dev may follow --midi. --studio sets dev as well
    // and so satisfies this and the two checks below.
    if (c.midi && !c.dev)
        throw CommandLineError("--midi moves live controls in the studio: it needs --dev (a demo plays the same everywhere)");
    if (c.osc && !c.dev)
        throw CommandLineError("--osc moves live controls in the studio: it needs --dev (a demo plays the same everywhere)");
    if (!c.inputScript.empty() && !c.dev)
        throw CommandLineError("--input-script replays a session in the studio: it needs --dev");
    // Both ways give the range to render, and neither is given priority over the other.
    if (c.frames && (c.fromTime || c.toTime))
        throw CommandLineError("--frames gives the range by frame numbers: leave out --from and --to");
    // The end must lie strictly after the start, which is 0 when --from is absent: "--from 10 --to
    // 10" is refused, and so is "--to 0" alone. The message repeats the times as they were typed.
    if (c.toTime && !(*c.toTime > c.fromTime.value_or(0.0)))
        throw CommandLineError("--to " + toText + " is not after " +
                               (c.fromTime ? "--from " + fromText : std::string("the start")));
    return c;
}

// Both texts are static because the returned pointer refers into them: it stays good after the
// call, and the caller must not free it.
const char* commandLineHelp(Program program)
{
    static const std::string full = helpText(Program::Full), player = helpText(Program::Player);
    return program == Program::Player ? player.c_str() : full.c_str();
}

} // namespace zf
