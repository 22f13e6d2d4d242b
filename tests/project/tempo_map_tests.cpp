// Musical times in project sources, read against the tempo map: positions in bars and beats
// or by section, durations in beats or bars; and the tempo file itself.

#include <gtest/gtest.h>

#include <cmath>

#include "compiler_fixture.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"

namespace zf {
namespace {

TEST(TempoMap, TheBuiltInMapIsTheMusicsClock)
{
    const TempoMap& tempo = builtinTempoMap();
    EXPECT_EQ(tempo.beatsPerMinute, 125);
    EXPECT_EQ(tempo.beatsPerBar, 4);
    EXPECT_EQ(tempo.bars, 84);
    // A fatal check, since the next line dereferences the pointer.
    ASSERT_NE(tempo.findSection("drop"), nullptr);
    EXPECT_EQ(tempo.findSection("drop")->startBar, 49);
    // Bars count from 1, so the start of bar 85 is the end of the music: 84 × 4 beats × 60 / 125
    // s.
    EXPECT_DOUBLE_EQ(tempo.barStart(tempo.bars + 1), 161.28) << "84 bars of 1.92 s";
}

// A caption names the bar and beat a time is in; a time on a line is in the bar it starts,
// however it was worked out.
TEST(TempoMap, ATimeOnABarLineIsInThatBar)
{
    const TempoMap& tempo = builtinTempoMap();
    struct Case {
        double seconds;
        const char* barBeat;
        const char* section;
    };
    // 5.28 s is two bars (3.84 s) and three beats (1.44 s), hence bar 3, beat 4. Half a
    // millisecond before a line is still the bar before it, so any allowance for rounding has to
    // be smaller than that; 161.28 * 11 / 84 is bar 12's line reached by another sum. A time
    // before the start reads as 1.1 but belongs to no section.
    const Case cases[] = {
        {0, "1.1", "intro"},          {5.28, "3.4", "intro"},       {21.12, "12.1", "foundry"},
        {92.16, "49.1", "drop"},      {92.159, "48.4", "rise"},     {15.36 - 0.0005, "8.4", "intro"},
        {161.28 * 11 / 84, "12.1", "foundry"},                      {-1, "1.1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tempo.barBeatAt(c.seconds), c.barBeat) << c.seconds;
        EXPECT_EQ(tempo.sectionAt(c.seconds), c.section) << c.seconds;
    }
    // Every bar line as a contact sheet of the whole music, one frame a bar, works it out.
    for (int i = 0; i < tempo.bars; ++i)
        EXPECT_EQ(tempo.barBeatAt(tempo.barStart(tempo.bars + 1) * i / tempo.bars), std::to_string(i + 1) + ".1") << i;
}

TEST(TempoMap, MusicalTimesBecomeSeconds)
{
    struct Case {
        const char* text;
        TimeKind kind;
        double seconds;
    };
    // Positions count bars and beats from 1, so @3.2 is two bars and one beat: 3.84 + 0.48 = 4.32
    // s. A third part is a fraction of a beat: @1.2.5 is beat 2.5, or 1.5 beats in, 0.72 s.
    // Lengths and the bars added to a section count from 0, so @drop+4 is 92.16 + 7.68 s. A bare
    // number is seconds in either kind.
    const Case cases[] = {
        {"@1.1", TimeKind::Position, 0.0},      {"@2.1", TimeKind::Position, 1.92},
        {"@2", TimeKind::Position, 1.92},       {"@3.2", TimeKind::Position, 4.32},
        {"@1.2.5", TimeKind::Position, 0.72},   {"@drop", TimeKind::Position, 92.16},
        {"@drop+4", TimeKind::Position, 99.84}, {"@intro+0.5", TimeKind::Position, 0.96},
        {"3b", TimeKind::Duration, 1.44},       {"2bar", TimeKind::Duration, 3.84},
        {"0.5b", TimeKind::Duration, 0.24},     {"12.5", TimeKind::Position, 12.5},
        {"-2", TimeKind::Duration, -2.0},
        {"@9.2", TimeKind::Duration, 15.84}, // a key's time may be a point in the music too
    };
    for (const Case& c : cases) {
        std::int32_t steps = 0;
        EXPECT_EQ(parseTime(c.text, c.kind, steps), "") << c.text;
        // Times are stored in steps of 1/1024 s, rounded to the nearest: @2.1 is 1.92 * 1024 =
        // 1966.08, so 1966.
        EXPECT_EQ(steps, std::lround(c.seconds * 1024)) << c.text;
    }
}

TEST(TempoMap, BadMusicalTimesSayWhatIsWrong)
{
    struct Case {
        const char* text;
        TimeKind kind;
        const char* message;
    };
    // The digits after the dot are a beat, not a fraction of a bar: @2.5 asks for beat 5 of bar 2,
    // not for bar two and a half. Each message here is a fragment to be found in the full error.
    const Case cases[] = {
        {"@breakdown", TimeKind::Position, "no section is called 'breakdown' (the tempo map has intro, foundry"},
        {"@2.5", TimeKind::Position, "beat 5 is not in a bar of 4 beats"},
        {"@2.0", TimeKind::Position, "beat 0 is not in a bar of 4 beats"},
        {"@0.1", TimeKind::Position, "expected @BAR or @BAR.BEAT"},
        {"@drop+x", TimeKind::Position, "expected @SECTION+BARS"},
        {"xb", TimeKind::Duration, "expected a number of beats or bars"},
        {"8bar", TimeKind::Position, "'8bar' is a length, and this is a point in the music: write @BAR"},
    };
    for (const Case& c : cases) {
        std::int32_t steps = 0;
        const std::string error = parseTime(c.text, c.kind, steps);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
    }
}

TEST(TempoMap, ClipsAndKeysTakeMusicalTimesAndErrorsNameTheColumn)
{
    // The same project is compiled twice, in musical times here and in seconds below, and the
    // blobs must match byte for byte. By hand: 2bar is 3.84, @9.2 is 8 * 1.92 + 0.48 = 15.84,
    // @drop+8 is 92.16 + 15.36 = 107.52 and 3b is 1.44.
    const auto compiled = compileProject(test::projectSource("  f: FloatOperator\n"
                                                             "    value = curve\n"
                                                             "      key 0 0\n"
                                                             "      key 2bar 1\n"
                                                             "      key @9.2 2\n",
                                                             "timeline\n  track\n    clip f from @drop to @drop+8 offset 3b\n"),
                                         "music.zfp");
    const std::vector<std::uint8_t> expected = compileProject(test::projectSource("  f: FloatOperator\n"
                                                                                  "    value = curve\n"
                                                                                  "      key 0 0\n"
                                                                                  "      key 3.84 1\n"
                                                                                  "      key 15.84 2\n",
                                                                                  "timeline\n  track\n    clip f from "
                                                                                  "92.16 to 107.52 offset 1.44\n"),
                                                              "seconds.zfp")
                                                   .blob;
    EXPECT_EQ(compiled.blob, expected);

    try {
        compileProject(test::projectSource("  f: FloatOperator\n", "timeline\n  track\n    clip f from @drop to @nowhere\n"),
                       "bad.zfp");
        ADD_FAILURE() << "accepted";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.zfp:11:26: no section is called 'nowhere'"), std::string::npos)
            << e.what();
    }
    try {
        compileProject(test::projectSource("  f: FloatOperator\n", "timeline\n  track\n    clip f from 8bar to @10\n"),
                       "length.zfp");
        ADD_FAILURE() << "accepted";
    } catch (const CompileError& e) {
        // A length where a point is needed is refused, not converted, since the two differ by one:
        // 8 bars in is the start of bar 9.
        EXPECT_NE(std::string(e.what()).find("length.zfp:11:17: '8bar' is a length, and this is a point in the music: "
                                             "write @BAR or @BAR.BEAT (bars and beats from 1: 8 bars in is @9)"),
                  std::string::npos)
            << e.what();
    }
}

TEST(TempoMap, TheTempoFileIsCheckedLineByLine)
{
    // Comments, blank lines and a comment after a value must all be skipped, and the section on
    // the last line must still be read.
    const TempoMap tempo = parseTempoMap("# a comment\ntempo 90\nbeatsPerBar 3\nbars 10\n\nsection a 1\nsection b 5 # late\n",
                                         "t.txt");
    EXPECT_EQ(tempo.beatsPerMinute, 90);
    EXPECT_EQ(tempo.beatsPerBar, 3);
    ASSERT_EQ(tempo.sections.size(), 2u);
    EXPECT_EQ(tempo.sections[1].startBar, 5);

    // Each error carries the number of the line at fault. The repeated name has a later start bar,
    // so the rule on order cannot be what refuses it.
    const std::pair<const char*, const char*> bad[] = {
        {"tempo 0\n", "t.txt:1: the tempo is a number of beats a minute above 0"},
        {"bars 4\nsection a 3\nsection b 2\n", "t.txt:3: sections are listed in the order they start"},
        {"section a 1\nsection a 2\n", "t.txt:2: the section 'a' is named twice"},
        {"swing 60\n", "t.txt:1: expected 'tempo N'"},
    };
    for (const auto& [text, message] : bad) {
        try {
            parseTempoMap(text, "t.txt");
            ADD_FAILURE() << text << ": accepted";
        } catch (const TempoMapError& e) {
            // The message must begin with this text, file and line number included; what follows
            // it is left free.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

} // namespace
} // namespace zf
