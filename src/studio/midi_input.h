#pragma once
// MIDI controllers for the studio, through RtMidi on its JACK back-end (chosen explicitly:
// JACK runs without sound hardware or an ALSA sequencer). An input port of ours is connected
// to the MIDI outputs whose names hold the name asked for, or to every one present. Messages
// wait in RtMidi's own queue until a frame takes them: nothing of ours runs on JACK's thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class RtMidiIn;

namespace zf {

struct MidiUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MidiInput {
public:
    // Throws MidiUnavailable, saying why, when no JACK server runs (none is started for it)
    // or no MIDI output matches `portName` ("" matches every one).
    explicit MidiInput(const std::string& portName);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // One message that has arrived, or nothing, without waiting.
    std::optional<std::vector<std::uint8_t>> receive();
    // The outputs connected, by name.
    const std::vector<std::string>& sources() const { return sources_; }

private:
    std::vector<std::unique_ptr<RtMidiIn>> inputs_;
    std::vector<std::string> sources_;
    std::size_t next_ = 0; // the input to look at first, taken in turn
};

} // namespace zf
