#pragma once
// The live controls a project maps (its `controls` section) and the values they have now. A
// message that arrives (an OSC message, a MIDI event) sets the target of every control it
// matches: its value as a position 0..1 across the control's range (MIDI's own 0..1, an OSC
// number held to 0..1); a control follows its target at once, or through a one-pole filter of
// its smoothing time as the frames pass. Only the latest target counts, so a flood of
// messages costs their reading and no more.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/midi_message.h"
#include "platform/osc_packet.h"
#include "project/text_format/project_document.h"

namespace zf {

class LiveControls {
public:
    // The project's controls, again after each reload: a control still mapped keeps its value.
    void setMappings(const std::vector<doc::ControlMapping>& mappings);

    // Answers how many controls the message moved.
    int take(const OscMessage& message);
    int take(const MidiEvent& event);
    // The frames' time passes: each control moves towards its target.
    void advance(double seconds);

    // A control's value, once something has moved it.
    std::optional<double> value(const std::string& name) const;
    // Where a control comes from, as the controls section writes it ("cc 7 channel 2",
    // "osc \"/xy\" argument 1"); empty for a name no line maps.
    std::string sourceOf(const std::string& name) const;
    // Bumped whenever a value changes, so that a caller sees a change without comparing.
    std::uint64_t revision() const { return revision_; }

    // What the last message that arrived was (matched or not), for learning a control: the
    // mapping that would take it (its source, channel or address; range 0 to 1) and its
    // position 0..1. Nothing before the first message.
    struct Heard {
        doc::ControlMapping source;
        double position = 0;
    };
    const std::optional<Heard>& lastHeard() const { return heard_; }
    // Counts the messages heard (a new one is what a learn waits for).
    std::uint64_t heardCount() const { return heardCount_; }

private:
    struct Live {
        doc::ControlMapping mapping;
        std::optional<double> target, value;
    };
    void aim(Live& control, double position);
    template <class Message> int moveMatching(const Message& message);

    std::map<std::string, Live> controls_;
    std::optional<Heard> heard_;
    std::uint64_t heardCount_ = 0;
    std::uint64_t revision_ = 0;
};

// Whether a mapping takes a MIDI event (its kind, number and channel) or an OSC message (its
// address), and the position 0..1 it gives.
std::optional<double> positionFrom(const doc::ControlMapping& mapping, const MidiEvent& event);
std::optional<double> positionFrom(const doc::ControlMapping& mapping, const OscMessage& message);

} // namespace zf
