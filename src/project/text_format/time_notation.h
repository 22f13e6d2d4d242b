#pragma once
// A time the editor writes into a source, in the notation the author wrote the time it
// replaces in (for a new key, the time of the key before it).
//
// Each form is kept while the new time lies on a beat of the tempo map: a bar and beat
// (`@12.3`; `@12` for a bar line, unless a beat was written), a section and the bars after it
// (`@drop`, `@drop+4.25`, counted from the same section), beats (`3b`) or bars (`1.5bar`).
// On a beat means that the form's text for the nearest whole beat (counted from the music's
// start, from the section's start, or from 0) reads back, as the compiler reads it, as the new
// step. Off the beats, before the bar or section a form counts from, and for a time written
// in seconds, the time is written in seconds: the shortest decimal that reads back as its step.
//
// A key's time within two steps of a beat counts as on it and is written as that beat (in
// seconds, the beat's decimal: 2.88, not 2.881). The studio snaps a key on the music's clock
// and brings it back through its clip's clock, whose start is kept at a step a hair before its
// beat (see parseClipTime), which leaves a snapped key up to two steps from the step its beat
// reads as. A clip's times must match exactly: their steps decide which frame shows the clip.

#include <cstdint>
#include <string>
#include <string_view>

namespace zf {

struct TempoMap;

// Where the time goes, which says how a source reads it: a clip's start or end (a point in
// the music, kept at the step before the first millisecond it covers), or a key's time.
enum class TimeSlot { ClipEdge, KeyTime };

// `steps` (1/1024 s) as the text to write, in the notation of `written` (a time token as the
// source has it; any text that is not a musical time is taken for seconds).
std::string timeText(std::int32_t steps, std::string_view written, TimeSlot slot, const TempoMap& tempo);

} // namespace zf
