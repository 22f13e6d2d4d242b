#pragma once
// MIDI 1.0 messages as a MIDI input library hands them over: one whole message at a time,
// status byte first, from a device or a program we do not control. The reader checks the
// message's length and every data byte before it trusts a value, and turns the messages a
// live control uses (controllers, notes, pitch bend) into events; the other well-formed
// messages come out as events of kind Other, so that a caller can tell them from garbage.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zf {

// A system exclusive message longer than this, its F0 and F7 counted, is refused.
inline constexpr std::size_t midiMaxSysExBytes = 65536;

struct MidiEvent {
    enum Kind { ControlChange, NoteOn, NoteOff, PitchBend, Other } kind = Other;
    int channel = 0; // 1..16; 0 for a system message, which has none
    // ControlChange: the controller; NoteOn, NoteOff and polyphonic aftertouch: the note;
    // program change: the program; 0 otherwise.
    int number = 0;
    // 0..127: the controller's value, the velocity (0 for a note on sent as a note off), the
    // pressure. PitchBend: 0..16383, 8192 the middle. 0 otherwise.
    int value = 0;
    bool operator==(const MidiEvent&) const = default;
};

struct MidiRead {
    std::optional<MidiEvent> event; // nothing when the message is malformed
    std::string error;              // "byte N: why" then, N counted from the status byte
};

MidiRead readMidiMessage(std::span<const std::uint8_t> message);

// The event's value in 0..1: a controller's value or a note on's velocity over 127, a pitch
// bend over 16383, 0 for a note off; any other kind's value over 127. Values out of their
// range (an event not made by the reader) are held to the ends.
double midiValue(const MidiEvent& event);

} // namespace zf
