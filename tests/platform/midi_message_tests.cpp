/*
 * Feeds raw bytes to readMidiMessage and compares the MidiRead that comes back, from tables with
 * one row per message. A row that should parse expects an empty error and an event, which then
 * goes on to midiValue for its place between 0 and 1. A row that should be refused expects the
 * exact error text and no event. PrintTo stands beside MidiEvent in zf rather than in the unnamed
 * namespace, because GoogleTest finds it by the namespace of its argument.
 */
#include <gtest/gtest.h>

#include "platform/midi_message.h"

namespace zf {

// Events as a failing test shows them.
void PrintTo(const MidiEvent& e, std::ostream* out)
{
    *out << "kind " << int(e.kind) << " channel " << e.channel << " number " << e.number << " value " << e.value;
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using enum MidiEvent::Kind;

// The channel is the status byte's low four bits plus one, so 0xBF is control change on channel
// 16; system messages get channel 0. Seven-bit values are divided by 127. Pitch bend joins its two
// data bytes as low + 128 * high, so {0, 64} gives 8192, and dividing by 16383 lets 127, 127 reach
// exactly 1. Program change keeps its byte as the number, channel pressure as the value.
TEST(MidiMessage, ReadsEachMessageIntoItsEventAndValue)
{
    struct Case {
        Bytes message;
        MidiEvent event;
        double value;
    } cases[] = {
        {{0xB0, 7, 100}, {ControlChange, 1, 7, 100}, 100 / 127.0},
        {{0xBF, 127, 127}, {ControlChange, 16, 127, 127}, 1.0},
        {{0xB4, 0, 0}, {ControlChange, 5, 0, 0}, 0.0},
        {{0x90, 60, 64}, {NoteOn, 1, 60, 64}, 64 / 127.0},
        {{0x9F, 60, 127}, {NoteOn, 16, 60, 127}, 1.0},
        // A note on at velocity 0 ends the note.
        {{0x93, 60, 0}, {NoteOff, 4, 60, 0}, 0.0},
        // A note off's release velocity is kept, but its value is 0: the key is up.
        {{0x80, 60, 64}, {NoteOff, 1, 60, 64}, 0.0},
        // Pitch bend: the low seven bits first.
        {{0xE0, 0, 0}, {PitchBend, 1, 0, 0}, 0.0},
        {{0xE1, 0, 64}, {PitchBend, 2, 0, 8192}, 8192 / 16383.0},
        {{0xE2, 127, 0}, {PitchBend, 3, 0, 127}, 127 / 16383.0},
        {{0xE2, 0, 1}, {PitchBend, 3, 0, 128}, 128 / 16383.0},
        {{0xEF, 127, 127}, {PitchBend, 16, 0, 16383}, 1.0},
        // Read, but of no use to a live control: kind Other, their numbers kept.
        {{0xA2, 60, 16}, {Other, 3, 60, 16}, 16 / 127.0},
        {{0xC5, 10}, {Other, 6, 10, 0}, 0.0},
        {{0xD0, 85}, {Other, 1, 0, 85}, 85 / 127.0},
        {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {Other, 0, 0, 0}, 0.0},
        {{0xF0, 0xF7}, {Other, 0, 0, 0}, 0.0},
        {{0xF1, 0x20}, {Other, 0, 0, 0}, 0.0},
        {{0xF2, 1, 2}, {Other, 0, 0, 0}, 0.0},
        {{0xF3, 5}, {Other, 0, 0, 0}, 0.0},
        {{0xF6}, {Other, 0, 0, 0}, 0.0},
        {{0xF8}, {Other, 0, 0, 0}, 0.0},
        {{0xF9}, {Other, 0, 0, 0}, 0.0},
        {{0xFA}, {Other, 0, 0, 0}, 0.0},
        {{0xFD}, {Other, 0, 0, 0}, 0.0},
        {{0xFF}, {Other, 0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        const MidiRead read = readMidiMessage(c.message);
        const std::string name = testing::PrintToString(c.message);
        EXPECT_EQ(read.error, "") << name;
        // The next two lines dereference the optional event, so a missing one has to end the test
        // here.
        ASSERT_TRUE(read.event) << name;
        EXPECT_EQ(*read.event, c.event) << name;
        EXPECT_DOUBLE_EQ(midiValue(*read.event), c.value) << name;
    }
}

// The offset in each error follows a rule. A message that is too short names the position of the
// first missing byte, one that is too long the first surplus byte: {0xB0, 7} fails at byte 2 and
// {0xB0, 7, 100, 0} at byte 3. A wrong byte is named at its own position. System exclusive has no
// fixed length, so a missing 0xF7 is reported one past the last byte, and even a timing clock
// inside it is refused.
TEST(MidiMessage, RefusesMalformedMessagesSayingWhere)
{
    struct Case {
        Bytes message;
        std::string error;
    } cases[] = {
        {{}, "byte 0: an empty message"},
        // Running status: the library hands over whole messages, so this is a fragment.
        {{60, 64}, "byte 0: a message starts with data byte 0x3C, not a status byte"},
        {{0xB0, 7}, "byte 2: a control change message takes 3 bytes, not 2"},
        {{0xB0, 7, 100, 0}, "byte 3: a control change message takes 3 bytes, not 4"},
        {{0xB0, 7, 100, 0xB0, 8, 1}, "byte 3: a control change message takes 3 bytes, not 6"},
        {{0x90}, "byte 1: a note on message takes 3 bytes, not 1"},
        {{0x80, 60}, "byte 2: a note off message takes 3 bytes, not 2"},
        {{0xA0, 60}, "byte 2: a polyphonic aftertouch message takes 3 bytes, not 2"},
        {{0xC0}, "byte 1: a program change message takes 2 bytes, not 1"},
        {{0xC0, 1, 2}, "byte 2: a program change message takes 2 bytes, not 3"},
        {{0xD0, 1, 2}, "byte 2: a channel pressure message takes 2 bytes, not 3"},
        {{0xE0, 0}, "byte 2: a pitch bend message takes 3 bytes, not 2"},
        {{0xB0, 0x80, 0}, "byte 1: 0x80 where a control change message needs a data byte"},
        {{0x90, 60, 0xFF}, "byte 2: 0xFF where a note on message needs a data byte"},
        {{0xC0, 0xC0}, "byte 1: 0xC0 where a program change message needs a data byte"},
        {{0xF4}, "byte 0: status 0xF4 does not start a message"},
        {{0xF5, 1}, "byte 0: status 0xF5 does not start a message"},
        {{0xF7}, "byte 0: status 0xF7 does not start a message"},
        {{0xF1}, "byte 1: a time code quarter frame message takes 2 bytes, not 1"},
        {{0xF2, 1}, "byte 2: a song position message takes 3 bytes, not 2"},
        {{0xF2, 1, 0x80}, "byte 2: 0x80 where a song position message needs a data byte"},
        {{0xF3, 1, 2}, "byte 2: a song select message takes 2 bytes, not 3"},
        {{0xF6, 0}, "byte 1: a tune request message takes 1 byte, not 2"},
        {{0xF8, 0xF8}, "byte 1: a timing clock message takes 1 byte, not 2"},
        {{0xF0}, "byte 1: a system exclusive message that does not end with 0xF7"},
        {{0xF0, 1, 2}, "byte 3: a system exclusive message that does not end with 0xF7"},
        {{0xF0, 1, 0x90, 2, 0xF7}, "byte 2: 0x90 inside a system exclusive message"},
        {{0xF0, 1, 0xF8, 2, 0xF7}, "byte 2: 0xF8 inside a system exclusive message"},
        {{0xF0, 1, 0xF0, 0xF7}, "byte 2: 0xF0 inside a system exclusive message"},
        {{0xF0, 1, 0xF7, 0}, "byte 3: bytes after the 0xF7 that ends a system exclusive message"},
        {{0xF0, 0xF7, 0xF7}, "byte 2: bytes after the 0xF7 that ends a system exclusive message"},
    };
    for (const Case& c : cases) {
        const MidiRead read = readMidiMessage(c.message);
        EXPECT_EQ(read.error, c.error) << testing::PrintToString(c.message);
        // An error and an event exclude each other, so callers may test either one.
        EXPECT_FALSE(read.event) << testing::PrintToString(c.message);
    }
}

TEST(MidiMessage, SystemExclusiveUpToItsLimit)
{
    // The filler 0x11 is below 0x80 and so a valid data byte, which leaves the size as the sole
    // thing that differs between the two calls. It needs at least 2 bytes to hold both the start
    // and the end.
    const auto sysEx = [](std::size_t bytes) {
        Bytes m(bytes, 0x11);
        m.front() = 0xF0;
        m.back() = 0xF7;
        return m;
    };
    // The limit counts the whole message, 0xF0 and 0xF7 included: 65536 bytes carry 65534 of data.
    const MidiRead largest = readMidiMessage(sysEx(65536));
    EXPECT_EQ(largest.error, "");
    EXPECT_TRUE(largest.event);
    const MidiRead past = readMidiMessage(sysEx(65537));
    EXPECT_EQ(past.error, "byte 0: a system exclusive message of 65537 bytes, more than 65536");
    EXPECT_FALSE(past.event);
}

// Parsed bytes can't leave their range, but an event filled in by code can, so midiValue clamps:
// 200 / 127 would be about 1.57 and 20000 / 16383 about 1.22.
TEST(MidiMessage, ValuesOfEventsMadeByHandStayWithinZeroAndOne)
{
    struct Case {
        MidiEvent event;
        double value;
    } cases[] = {
        {{ControlChange, 1, 7, 200}, 1.0},
        {{ControlChange, 1, 7, -5}, 0.0},
        {{NoteOn, 1, 60, 1000}, 1.0},
        {{PitchBend, 1, 0, 20000}, 1.0},
        {{PitchBend, 1, 0, -1}, 0.0},
        {{Other, 0, 0, 128}, 1.0},
    };
    // Clamped results are exactly 0.0 or 1.0, so plain equality is enough here.
    for (const Case& c : cases)
        EXPECT_EQ(midiValue(c.event), c.value) << testing::PrintToString(c.event);
}

} // namespace
} // namespace zf
