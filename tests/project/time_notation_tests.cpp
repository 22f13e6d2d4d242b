// Times the editor writes, in the notation of the time they replace: kept on the beats of the
// tempo map, seconds off them, always the shortest text that reads back as the step.

#include <gtest/gtest.h>

#include <cstdlib>

#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/time_notation.h"

namespace zf {
namespace {

std::int32_t read(TimeSlot slot, const std::string& text, const TempoMap& tempo)
{
    std::int32_t steps = 0;
    const std::string error = slot == TimeSlot::ClipEdge ? parseClipTimeWith(text, steps, tempo)
                                                         : parseTimeWith(text, TimeKind::Duration, steps, tempo);
    EXPECT_EQ(error, "") << text;
    return steps;
}

struct NotationCase {
    TimeSlot slot;
    const char* written; // the time as the author wrote it
    const char* movedTo; // the new time, read as the slot reads it
    int nudge;           // steps added to it
    const char* expected;
};

// The built-in map: 125 beats a minute in 4/4 (a beat 0.48 s, a bar 1.92 s), drop at bar 49.
TEST(TimeNotation, EachNotationIsKeptOnTheBeatsAndSecondsElsewhere)
{
    constexpr TimeSlot clip = TimeSlot::ClipEdge, key = TimeSlot::KeyTime;
    const NotationCase cases[] = {
        // A clip's start moved a bar, and to a bar line: the beat stays written.
        {clip, "@10.3", "@11.3", 0, "@11.3"},
        {clip, "@10.3", "@12", 0, "@12.1"},
        {clip, "@10", "@12.2", 0, "@12.2"},
        {clip, "@10", "@13.1", 0, "@13"},
        // Relative to the same section, in bars after it; before it there is no such form.
        {clip, "@drop", "@53", 0, "@drop+4"},
        {clip, "@drop+4", "@49.2", 0, "@drop+0.25"},
        {clip, "@drop+4", "@49", 0, "@drop"},
        {clip, "@intro+2", "@wire", 0, "@intro+24"},
        {clip, "@drop", "@48", 0, "90.24"},
        // Seconds stay seconds, the shortest that reads back as the step.
        {clip, "17.28", "@11.3", 0, "20.16"},
        // Off the beats: seconds. A clip's edge a step off its beat is off it.
        {clip, "@10.3", "18.5", 0, "18.5"},
        {clip, "@10.3", "@11.3", 1, "20.161"},
        // A key written in bars or beats, moved along the beats.
        {key, "1bar", "6b", 0, "1.5bar"},
        {key, "1bar", "2bar", 0, "2bar"},
        {key, "1bar", "1b", 0, "0.25bar"},
        {key, "3b", "5b", 0, "5b"},
        {key, "3b", "-1b", 0, "-1b"},
        {key, "@9.2", "@10.1", 0, "@10.1"},
        {key, "@9", "@10.1", 0, "@10"},
        {key, "@drop+1", "@51", 0, "@drop+2"},
        // A key in seconds on a beat, and a key snapped through its clip's clock two steps off
        // it: the beat, 2.88 and not 2.881. Three steps off it is a time of its own.
        {key, "2", "6b", 0, "2.88"},
        {key, "2", "6b", 1, "2.88"},
        {key, "1bar", "6b", -2, "1.5bar"},
        {key, "2", "6b", 3, "2.883"},
        {key, "1bar", "6b", -3, "2.877"},
        {key, "1bar", "2.9", 0, "2.9"},
    };
    const TempoMap& tempo = builtinTempoMap();
    for (const NotationCase& c : cases) {
        const std::int32_t steps = read(c.slot, c.movedTo, tempo) + c.nudge;
        const std::string text = timeText(steps, c.written, c.slot, tempo);
        EXPECT_EQ(text, c.expected) << c.written << " moved to " << c.movedTo << " " << c.nudge;
        const int slack = c.slot == clip ? 0 : 2;
        EXPECT_LE(std::abs(read(c.slot, text, tempo) - steps), slack) << text << " does not read back as the time";
    }
}

// Three beats a bar: a third of a bar is no short decimal, so as many places as the step needs
// (a clip's edge reads the first millisecond at or after it, and takes fewer).
TEST(TimeNotation, BarsThatAreNoShortDecimalTakeThePlacesTheStepNeeds)
{
    const TempoMap waltz = parseTempoMap("tempo 120\nbeatsPerBar 3\nbars 20\nsection verse 5\n", "waltz.txt");
    const auto key = [&](const char* written, const char* movedTo) {
        return timeText(read(TimeSlot::KeyTime, movedTo, waltz), written, TimeSlot::KeyTime, waltz);
    };
    EXPECT_EQ(key("1bar", "4b"), "1.3333bar");
    EXPECT_EQ(key("1bar", "6b"), "2bar");
    EXPECT_EQ(key("@2.2", "@3.3"), "@3.3");
    EXPECT_EQ(timeText(read(TimeSlot::ClipEdge, "@verse+1", waltz) + 512, "@verse+1", TimeSlot::ClipEdge, waltz),
              "@verse+1.333");
}

} // namespace
} // namespace zf
