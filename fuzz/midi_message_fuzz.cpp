// libFuzzer target: one message as a MIDI input library hands it over. The reader either
// gives an event or says why it refuses the message, never both; an event's channel, number
// and value are in their ranges and its value in 0..1 is finite, and it only comes from a
// message that was whole: a status byte, then data bytes (or a system exclusive's F7 last).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/midi_message.h"

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checkEvent(const zf::MidiEvent& e, std::span<const std::uint8_t> message)
{
    const std::uint8_t status = message[0];
    require(status >= 0x80);
    if (status >= 0xF0)
        require(e.kind == zf::MidiEvent::Other && e.channel == 0 && e.number == 0 && e.value == 0);
    else
        require(e.channel == (status & 0x0F) + 1);
    require(e.number >= 0 && e.number <= 127);
    require(e.value >= 0 && e.value <= (e.kind == zf::MidiEvent::PitchBend ? 16383 : 127));
    require(e.kind != zf::MidiEvent::NoteOn || e.value > 0);
    const double value = zf::midiValue(e);
    require(std::isfinite(value) && value >= 0.0 && value <= 1.0);
    const std::size_t dataEnd = status == 0xF0 ? message.size() - 1 : message.size();
    for (std::size_t i = 1; i < dataEnd; ++i)
        require(message[i] < 0x80);
    require(status != 0xF0 || (message.size() >= 2 && message.back() == 0xF7));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> message(data, size);
    const zf::MidiRead read = zf::readMidiMessage(message);
    require(read.event.has_value() == read.error.empty());
    if (read.event)
        checkEvent(*read.event, message);
    else
        require(read.error.starts_with("byte "));
    return 0;
}
