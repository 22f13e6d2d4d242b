/*
 * Opens one RtMidi input for each matching JACK port and hands out the queued messages one at a
 * time. The constructor either connects at least one input or throws, and receive() relies on that
 * when it takes turns among them.
 */
#include "studio/midi_input.h"

#include <cstdlib>

#include <RtMidi.h>
#include <jack/jack.h>

namespace zf {

namespace {

constexpr const char* clientName = "zentrofalk";

void quiet(const char*) {}

// Whether a JACK server runs, asked without starting one and without JACK's own messages.
bool jackRuns()
{
    ::setenv("JACK_NO_START_SERVER", "1", 0);
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    // Opening a client is the test itself: it fails when no server answers, and the client is
    // closed again at once.
    jack_client_t* probe = jack_client_open("zentrofalk-probe", JackNoStartServer, &status);
    if (!probe)
        return false;
    jack_client_close(probe);
    return true;
}

// RtMidi reports through this instead of printing.
void keepError(RtMidiError::Type, const std::string& text, void* where)
{
    *static_cast<std::string*>(where) = text;
}

} // namespace

MidiInput::MidiInput(const std::string& portName)
{
    if (!jackRuns())
        throw MidiUnavailable("no MIDI: no JACK server is running (start one, e.g. jackd -d dummy, and connect the controller)");
    std::string error;
    RtMidiIn lister(RtMidi::UNIX_JACK, clientName);
    lister.setErrorCallback(keepError, &error);
    const unsigned count = lister.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = lister.getPortName(i);
        if (!portName.empty() && name.find(portName) == std::string::npos)
            continue;
        // An RtMidiIn holds one connection, so each match needs its own; the lister only gives the
        // names. A port that does not open is passed over, and inputs_ and sources_ grow together.
        auto input = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, clientName);
        input->setErrorCallback(keepError, &error);
        input->openPort(i, "midi in " + std::to_string(inputs_.size() + 1));
        if (!input->isPortOpen())
            continue;
        inputs_.push_back(std::move(input));
        sources_.push_back(name);
    }
    if (inputs_.empty())
        throw MidiUnavailable(portName.empty() ? "no MIDI: no MIDI output is present to connect to"
                                               : "no MIDI: no MIDI output is called '" + portName + "'");
}

// Defined here because the header only declares RtMidiIn, and unique_ptr needs the whole type to
// delete it.
MidiInput::~MidiInput() = default;

std::optional<std::vector<std::uint8_t>> MidiInput::receive()
{
    std::vector<unsigned char> message;
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        RtMidiIn& input = *inputs_[(next_ + k) % inputs_.size()];
        input.getMessage(&message);
        if (!message.empty()) {
            // The next search starts after the input just served, so a busy controller cannot
            // starve the others. With three inputs and next_ at 1, a message found at k = 1 comes
            // from input 2, and next_ becomes 0.
            next_ = (next_ + k + 1) % inputs_.size();
            return std::vector<std::uint8_t>(message.begin(), message.end());
        }
    }
    return std::nullopt;
}

} // namespace zf
