#include "platform/midi_message.h"

#include <algorithm>
#include <array>

namespace zf {

namespace {

// What a status byte says about the message it starts.
struct StatusInfo {
    const char* name; // nullptr for the status bytes MIDI 1.0 leaves undefined or alone
    std::size_t bytes; // the whole message, status included; 0 for system exclusive
};

// Channel messages by the status byte's high nibble, 0x8 to 0xE.
constexpr std::array<StatusInfo, 7> channelStatus = {{
    {"a note off", 3},
    {"a note on", 3},
    {"a polyphonic aftertouch", 3},
    {"a control change", 3},
    {"a program change", 2},
    {"a channel pressure", 2},
    {"a pitch bend", 3},
}};

// System messages by the status byte's low nibble, 0xF0 to 0xFF. F7 only ends an exclusive
// message; F4, F5, F9 and FD are undefined, but real-time bytes (F8 up) are taken whatever
// they say, as receivers must.
constexpr std::array<StatusInfo, 16> systemStatus = {{
    {"a system exclusive", 0},
    {"a time code quarter frame", 2},
    {"a song position", 3},
    {"a song select", 2},
    {nullptr, 0},
    {nullptr, 0},
    {"a tune request", 1},
    {nullptr, 0},
    {"a timing clock", 1},
    {"a real-time 0xF9", 1},
    {"a start", 1},
    {"a continue", 1},
    {"a stop", 1},
    {"a real-time 0xFD", 1},
    {"an active sensing", 1},
    {"a reset", 1},
}};

std::string hex(std::uint8_t b)
{
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string{'0', 'x', digits[b >> 4], digits[b & 15]};
}

MidiRead refused(std::size_t at, const std::string& why)
{
    return {std::nullopt, "byte " + std::to_string(at) + ": " + why};
}

// The first byte in [from, to) that is not a data byte, or `to`.
std::size_t firstStatusByte(std::span<const std::uint8_t> message, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (message[i] >= 0x80)
            return i;
    return to;
}

// F0, data bytes, F7: nothing after the F7 and no status byte between (a real-time byte sent
// in the middle arrives as a message of its own).
MidiRead readSysEx(std::span<const std::uint8_t> message)
{
    const std::size_t size = message.size();
    if (size > midiMaxSysExBytes)
        return refused(0, "a system exclusive message of " + std::to_string(size) + " bytes, more than " +
                              std::to_string(midiMaxSysExBytes));
    const std::size_t end = firstStatusByte(message, 1, size);
    if (end == size)
        return refused(size, "a system exclusive message that does not end with 0xF7");
    if (message[end] != 0xF7)
        return refused(end, hex(message[end]) + " inside a system exclusive message");
    if (end + 1 != size)
        return refused(end + 1, "bytes after the 0xF7 that ends a system exclusive message");
    return {MidiEvent{}, {}};
}

// A channel message whose length and data bytes were checked.
MidiEvent channelEvent(std::span<const std::uint8_t> message)
{
    const int channel = (message[0] & 0x0F) + 1;
    const int data1 = message.size() > 1 ? message[1] : 0;
    const int data2 = message.size() > 2 ? message[2] : 0;
    switch (message[0] >> 4) {
    case 0x8:
        return {MidiEvent::NoteOff, channel, data1, data2};
    case 0x9: // a note on at velocity 0 is how most devices send a note off
        return {data2 == 0 ? MidiEvent::NoteOff : MidiEvent::NoteOn, channel, data1, data2};
    case 0xA:
        return {MidiEvent::Other, channel, data1, data2};
    case 0xB:
        return {MidiEvent::ControlChange, channel, data1, data2};
    case 0xC:
        return {MidiEvent::Other, channel, data1, 0};
    case 0xD:
        return {MidiEvent::Other, channel, 0, data1};
    default: // 0xE: 14 bits, the low seven first
        return {MidiEvent::PitchBend, channel, 0, data1 | data2 << 7};
    }
}

} // namespace

MidiRead readMidiMessage(std::span<const std::uint8_t> message)
{
    if (message.empty())
        return refused(0, "an empty message");
    const std::uint8_t status = message[0];
    if (status < 0x80)
        return refused(0, "a message starts with data byte " + hex(status) + ", not a status byte");
    if (status == 0xF0)
        return readSysEx(message);
    const bool system = status >= 0xF0;
    const StatusInfo info = system ? systemStatus[status & 0x0F] : channelStatus[(status >> 4) - 8];
    if (info.name == nullptr)
        return refused(0, "status " + hex(status) + " does not start a message");
    if (message.size() != info.bytes)
        return refused(std::min(message.size(), info.bytes),
                       std::string(info.name) + " message takes " + std::to_string(info.bytes) +
                           (info.bytes == 1 ? " byte, not " : " bytes, not ") + std::to_string(message.size()));
    const std::size_t stray = firstStatusByte(message, 1, message.size());
    if (stray != message.size())
        return refused(stray, hex(message[stray]) + " where " + info.name + " message needs a data byte");
    if (system)
        return {MidiEvent{}, {}};
    return {channelEvent(message), {}};
}

double midiValue(const MidiEvent& event)
{
    switch (event.kind) {
    case MidiEvent::NoteOff:
        return 0.0;
    case MidiEvent::PitchBend:
        return std::clamp(event.value, 0, 16383) / 16383.0;
    default:
        return std::clamp(event.value, 0, 127) / 127.0;
    }
}

} // namespace zf
