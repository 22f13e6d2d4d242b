/*
 * Turns MIDI events and OSC messages into the values of named controls. Each take() notes what was
 * heard, then offers the message to all mappings through positionFrom, and every match gets a new
 * target from aim(). advance() moves the smoothed values on afterwards, so it has to be called as
 * time passes. The mappings, targets and values share one map keyed by control name, which
 * setMappings rebuilds.
 */
#include "studio/live_controls.h"

#include <algorithm>
#include <cmath>

#include "project/text_format/control_mappings.h"

namespace zf {

std::optional<double> positionFrom(const doc::ControlMapping& m, const MidiEvent& e)
{
    // Channel 0 in a mapping takes events of every channel; any other number must equal the
    // event's.
    if (m.source == doc::ControlMapping::Osc || (m.channel != 0 && m.channel != e.channel))
        return std::nullopt;
    // A note mapping takes the release as well as the press, so letting go of the key also sets a
    // target. Pitch bend has no number to compare.
    const bool matches = (m.source == doc::ControlMapping::ControlChange && e.kind == MidiEvent::ControlChange &&
                          e.number == m.number) ||
                         (m.source == doc::ControlMapping::Note &&
                          (e.kind == MidiEvent::NoteOn || e.kind == MidiEvent::NoteOff) && e.number == m.number) ||
                         (m.source == doc::ControlMapping::PitchBend && e.kind == MidiEvent::PitchBend);
    if (!matches)
        return std::nullopt;
    return midiValue(e);
}

std::optional<double> positionFrom(const doc::ControlMapping& m, const OscMessage& message)
{
    if (m.source != doc::ControlMapping::Osc || m.address != message.address)
        return std::nullopt;
    // An argument that gives no number counts as no match: the control keeps its target and is
    // left out of the count that take() returns.
    const std::optional<double> number = oscNumber(message, static_cast<std::size_t>(m.argument));
    if (!number)
        return std::nullopt;
    return std::clamp(*number, 0.0, 1.0);
}

void LiveControls::setMappings(const std::vector<doc::ControlMapping>& mappings)
{
    // Built afresh, so names no longer mapped vanish with their values. When two mappings share a
    // name, the later one replaces the earlier. Kept targets and values are not rescaled to a new
    // range; they stay as they are until the next message.
    std::map<std::string, Live> next;
    for (const doc::ControlMapping& m : mappings) {
        Live& live = next[m.name];
        live.mapping = m;
        if (const auto was = controls_.find(m.name); was != controls_.end()) {
            live.target = was->second.target;
            live.value = was->second.value;
        }
    }
    controls_ = std::move(next);
    ++revision_;
}

void LiveControls::aim(Live& control, double position)
{
    const doc::ControlMapping& m = control.mapping;
    // With low 20 and high 60, position 0.25 gives 30. A high below low simply runs the control
    // backwards.
    control.target = m.low + position * (m.high - m.low);
    // A control that has no value yet, or follows at once, takes it now.
    if (!control.value || m.smoothMs == 0) {
        control.value = control.target;
        ++revision_;
    }
}

// Every control the message matches aims at the position it gives.
template <class Message> int LiveControls::moveMatching(const Message& message)
{
    int moved = 0;
    for (auto& [name, control] : controls_)
        if (const std::optional<double> position = positionFrom(control.mapping, message)) {
            aim(control, *position);
            ++moved;
        }
    return moved;
}

int LiveControls::take(const MidiEvent& event)
{
    if (event.kind == MidiEvent::Other)
        return 0;
    doc::ControlMapping heard;
    heard.source = event.kind == MidiEvent::ControlChange ? doc::ControlMapping::ControlChange
                   : event.kind == MidiEvent::PitchBend   ? doc::ControlMapping::PitchBend
                                                          : doc::ControlMapping::Note;
    heard.number = event.kind == MidiEvent::PitchBend ? 0 : event.number;
    heard.channel = event.channel;
    // Noted before any matching, so an event that no control is mapped to can still be learned.
    heard_ = Heard{heard, midiValue(event)};
    ++heardCount_;
    return moveMatching(event);
}

int LiveControls::take(const OscMessage& message)
{
    doc::ControlMapping heard;
    heard.source = doc::ControlMapping::Osc;
    heard.address = message.address;
    // Without a number as its first argument a message is not noted as heard, yet it may still
    // move a control mapped to a later argument.
    if (const std::optional<double> first = oscNumber(message, 0)) {
        heard_ = Heard{heard, std::clamp(*first, 0.0, 1.0)};
        ++heardCount_;
    }
    return moveMatching(message);
}

void LiveControls::advance(double seconds)
{
    for (auto& [name, control] : controls_) {
        // Controls at rest are skipped, which keeps revision_ still while nothing moves.
        if (!control.target || !control.value || *control.value == *control.target)
            continue;
        const double tau = control.mapping.smoothMs / 1000.0;
        // The share of the remaining way covered in this time: with 200 ms of smoothing, 0.2
        // seconds cover about 63%. Being exponential in time, two short frames go as far as one
        // long one.
        const double step = tau > 0 ? 1 - std::exp(-std::max(seconds, 0.0) / tau) : 1;
        double next = *control.value + (*control.target - *control.value) * step;
        // Close enough to land: a filter never quite arrives.
        if (std::abs(next - *control.target) < 1e-6 * std::max(1.0, std::abs(control.mapping.high - control.mapping.low)))
            next = *control.target;
        control.value = next;
        ++revision_;
    }
}

std::string LiveControls::sourceOf(const std::string& name) const
{
    const auto it = controls_.find(name);
    return it == controls_.end() ? std::string() : controlSourceText(it->second.mapping);
}

std::optional<double> LiveControls::value(const std::string& name) const
{
    // An unknown name and a mapped control that nothing has moved yet both give nothing.
    const auto it = controls_.find(name);
    return it == controls_.end() ? std::nullopt : it->second.value;
}

} // namespace zf
