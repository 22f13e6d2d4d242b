// The program's options.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "playback/frame_clock.h"
#include "shell/command_line.h"

namespace zf {
namespace {

TEST(CommandLine, NoArgumentsChangeNothing)
{
    // The list holds the arguments alone, without the program's name in front.
    const CommandLine c = parseCommandLine({});
    EXPECT_FALSE(c.noDialog || c.windowed || c.help);
    // These ask whether a value was given, not what it is. An explicit --quality 0 or --ms-linear
    // off therefore differs from leaving the option out.
    EXPECT_FALSE(c.width || c.samples || c.quality || c.aspect || c.msLinear || c.screenshotTime);
    EXPECT_TRUE(c.vsync);
    EXPECT_TRUE(c.projectFile.empty() && c.musicFile.empty());
}

TEST(CommandLine, EveryOptionIsRead)
{
    // Options that take a value consume the argument after them, and --screenshot consumes two,
    // the time and the file. A miscount would shift all that follows.
    const CommandLine c = parseCommandLine({"--no-dialog", "--windowed", "--size", "1280x720", "--samples", "4", "--quality",
                                            "0", "--aspect", "16:10", "--ms-linear", "off", "--project", "p.zfp",
                                            "--music", "m.mp3", "--no-vsync", "--screenshot", "12.5", "shot.png",
                                            "--frames", "120:239"});
    EXPECT_TRUE(c.noDialog && c.windowed);
    EXPECT_EQ(*c.width, 1280);
    EXPECT_EQ(*c.height, 720);
    EXPECT_EQ(*c.samples, 4);
    EXPECT_EQ(*c.quality, 0);
    // Exact equality holds because 16 divided by 10 in float rounds to the same value as the
    // literal 1.6f.
    EXPECT_EQ(*c.aspect, 1.6f);
    // The star matters: the option was given, and the value it holds is off.
    EXPECT_FALSE(*c.msLinear);
    EXPECT_EQ(c.projectFile, "p.zfp");
    EXPECT_EQ(c.musicFile, "m.mp3");
    EXPECT_FALSE(c.vsync);
    EXPECT_EQ(*c.screenshotTime, 12.5);
    EXPECT_EQ(c.screenshotFile, "shot.png");
    EXPECT_EQ(*c.frames, (std::pair<long, long>{120, 239}));
}

// A time read as a float would draw the millisecond before the one asked for: 15.36f is
// 15.3599997 s.
TEST(CommandLine, ATimeAsWrittenIsItsFrame)
{
    // --to 200 lies after all three times, the largest being 123.457, so the check that the range
    // runs forwards does not reject them.
    for (const char* text : {"15.36", "0.001", "123.457"}) {
        const CommandLine c = parseCommandLine({"--screenshot", text, "x.png", "--from", text, "--to", "200"});
        // Rounded to the nearest millisecond, so "15.36" gives 15360 even if the product falls a
        // hair below it. Cutting off the fraction could give 15359.
        const int expected = static_cast<int>(std::lround(std::stod(text) * 1000));
        EXPECT_EQ(frameMilliseconds(*c.screenshotTime), expected) << text;
        EXPECT_EQ(frameMilliseconds(*c.fromTime), expected) << text;
    }
}

TEST(CommandLine, WrongOptionsSayWhatIsWrong)
{
    // The message is the exception's whole text. The "zentrofalk: " in front and the hint about
    // --help seen on stderr are not part of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some rows pin down which part gets the blame. "0x10" is split at the x, so only the width
    // '0' is quoted; --screenshot with a time still lacks its file; and "--to 2.50" before "--from
    // 2.5" shows that the range is compared as numbers, in either order, yet quoted as typed.
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "1280"}, "--size takes WIDTHxHEIGHT, for example 1280x720, not '1280'"},
        {{"--size", "0x10"}, "--size takes a whole number from 1 to 16384, not '0'"},
        {{"--samples", "3"}, "--samples takes 0, 2 or 4, not '3'"},
        {{"--quality", "5"}, "--quality takes a whole number from 0 to 4, not '5'"},
        {{"--aspect", "3:2"}, "--aspect takes 4:3, 5:4, 16:9 or 16:10, not '3:2'"},
        {{"--ms-linear", "yes"}, "--ms-linear takes on or off, not 'yes'"},
        {{"--screenshot", "-1", "x.png"}, "--screenshot takes a time in seconds, not '-1'"},
        {{"--screenshot", "2"}, "--screenshot needs a value"},
        {{"--from", "50", "--to", "40"}, "--to 40 is not after --from 50"},
        {{"--to", "0"}, "--to 0 is not after the start"},
        {{"--to", "2.50", "--from", "2.5"}, "--to 2.50 is not after --from 2.5"},
        {{"--frames", "10"}, "--frames takes FIRST:LAST, two frame numbers from 0, not '10'"},
        {{"--frames", "-1:5"}, "--frames takes FIRST:LAST, two frame numbers from 0, not '-1:5'"},
        {{"--frames", "9:3"}, "--frames 9:3 ends before it starts"},
        {{"--frames", "0:9", "--to", "3"}, "--frames gives the range by frame numbers: leave out --from and --to"},
    };
    for (const Case& c : cases) {
        try {
            parseCommandLine(c.args);
            // Reached only when nothing was thrown. It records the failure and lets the loop go on
            // to the remaining rows.
            ADD_FAILURE() << c.message;
        } catch (const CommandLineError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The player takes what playing needs and refuses, by name, what only the full program does:
// each of these would otherwise reach the studio, the video export or the network.
TEST(CommandLine, ThePlayerRefusesTheFullProgramsOptions)
{
    // The option the player should name must come first in its list, since the expected message is
    // built from args[0]. For the row with both --input-script and --dev, that is --input-script.
    const std::vector<std::vector<std::string>> refused = {
        {"--render", "out.mp4"}, {"--from", "1"}, {"--to", "2"}, {"--frames", "0:9"}, {"--crf", "20"},
        {"--dev"}, {"--studio"}, {"--input-script", "s.txt", "--dev"}, {"--sync", "1338"},
    };
    for (const std::vector<std::string>& args : refused) {
        // The full program must accept the same arguments, which shows that the player's refusal
        // comes from the option itself and not from a malformed value.
        EXPECT_NO_THROW(parseCommandLine(args, Program::Full)) << args[0];
        try {
            parseCommandLine(args, Program::Player);
            ADD_FAILURE() << args[0] << " was taken";
        } catch (const CommandLineError& e) {
            EXPECT_EQ(std::string(e.what()), "unknown option '" + args[0] + "' (the player only plays; zentrofalk has it)");
        }
    }
    // Parsing only fills in the result, so options that would not make sense in one run can be
    // checked together.
    const CommandLine played = parseCommandLine({"--windowed", "--screenshot", "3", "x.png", "--timedemo", "--fps", "30",
                                                 "--project", "p.blob", "--music", "m.mp3", "--version"},
                                                Program::Player);
    EXPECT_TRUE(played.windowed && played.timedemo && played.version);
    EXPECT_EQ(played.projectFile, "p.blob");
}

// The desktop entry starts the studio with the file the file manager passes, or without one.
TEST(CommandLine, TheStudioTakesAFileOrNone)
{
    // --studio turns on dev as well, and takes the next argument as its project file.
    const CommandLine some = parseCommandLine({"--studio", "mine.zfp", "--windowed"});
    EXPECT_TRUE(some.dev && some.studio && some.windowed);
    EXPECT_EQ(some.projectFile, "mine.zfp");
    // Here the next argument is itself an option, so it must not be swallowed as the file name:
    // windowed is still set and projectFile stays empty.
    const CommandLine none = parseCommandLine({"--studio", "--windowed"});
    EXPECT_TRUE(none.dev && none.studio && none.windowed);
    EXPECT_EQ(none.projectFile, "");
}

// Each program's --help lists exactly the options it takes.
TEST(CommandLine, ThePlayersHelpLeavesOutWhatItLacks)
{
    const std::string full = commandLineHelp(Program::Full), player = commandLineHelp(Program::Player);
    // The space after names such as "--dev " keeps a longer option with the same beginning from
    // counting as a match.
    for (const char* option : {"--render OUT", "--dev ", "--sync ", "--crf ", "--frames "}) {
        EXPECT_NE(full.find(option), std::string::npos) << option;
        EXPECT_EQ(player.find(option), std::string::npos) << option;
    }
    // Checked in both texts, so a player's help that was merely empty or cut short would not pass.
    for (const char* option : {"--screenshot T", "--timedemo", "--windowed", "--project FILE", "--version"}) {
        EXPECT_NE(full.find(option), std::string::npos) << option;
        EXPECT_NE(player.find(option), std::string::npos) << option;
    }
    // Position 0 means the text begins with the player's own name rather than mentioning it
    // somewhere later.
    EXPECT_EQ(player.rfind("usage: zentrofalk-player", 0), 0u);
}

} // namespace
} // namespace zf
