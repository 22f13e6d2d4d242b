#pragma once
// A time the editor writes into a source, in the notation the author wrote the time it
// replaces in (or, for a new key, the time of the key next to it).
//
// The form of the written time is kept: a bar and beat (`@12.3`, or `@12` for a bar line: the
// beat is written when it is not 1 or was written before), a section and bars after it
// (`@drop`, `@drop+4.5`, always the same section), beats (`3b`) or bars (`1.5bar`). The new
// time is written so when it lies on a beat of the tempo map: the form's text for the nearest
// whole beat (counted from the music's start, from the section's start, or from 0 for beats
// and bars) reads back, as the compiler reads it, as the new step. Otherwise (a time before the
// bar or section it would count from included), and for a time written in seconds, the new time is
// written as the shortest decimal that reads back as its step.
//
// A key's time counts as on a beat within two steps either side, and is then written as that
// beat, in seconds too: the studio snaps a key on the music's clock and brings it back
// through its clip's clock, whose start is kept at a step a hair before its beat (see
// parseClipTime), which leaves a snapped key up to two steps from the step its beat reads as.
// A clip's times must match exactly: their steps decide which frame shows the clip.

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
