#pragma once
// The studio's curve view as plain geometry: a field's curves (one per component) drawn over
// a stretch of their clip's local time, the keys as points to hit, key times snapped to the
// beats of the music (a key's time is local to its clip: the beat is found on the music's
// clock and brought back).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "project/text_format/project_document.h"

namespace zf {

struct TempoMap;

// How a clip's local time runs on the music's clock.
struct ClipClock {
    double start = 0, offset = 0, scale = 1; // seconds, seconds, local seconds per music second
    double musicAt(double local) const { return start + (local - offset) * scale; }
    double localAt(double music) const { return (music - start) / scale + offset; }
};

// The clock of the first clip whose root's tree holds `item`; the music's own (start 0,
// offset 0) when no clip's does.
ClipClock clipClockOf(const doc::Document& document, int item);

struct CurveView {
    double firstLocal = 0, lastLocal = 1; // the time across the view
    double low = 0, high = 1;             // the values from bottom to top
    float left = 0, top = 0, width = 1, height = 1;

    float xAt(double local) const { return left + static_cast<float>((local - firstLocal) / (lastLocal - firstLocal)) * width; }
    float yAt(double value) const { return top + height - static_cast<float>((value - low) / (high - low)) * height; }
    double localAt(float x) const { return firstLocal + (x - left) / width * (lastLocal - firstLocal); }
    double valueAt(float y) const { return low + (top + height - y) / height * (high - low); }
};

// A view of every key of `curves` with a margin around them (a tenth of each range, and at
// least a second and a value step either way), in the given rectangle.
CurveView fitCurves(const std::vector<doc::Curve>& curves, float left, float top, float width, float height);

struct KeyHit {
    std::size_t component = 0, key = 0;
};

// The key nearest the point within `radius` pixels (the later one of two as near), if any.
std::optional<KeyHit> hitKey(const CurveView& view, const std::vector<doc::Curve>& curves, float x, float y,
                             float radius = 5);

// A key being dragged: where it was and where the pointer took hold of it.
struct KeyDrag {
    std::int32_t time = 0, value = 0; // the key's, in 1/1024 steps
    float x = 0, y = 0;               // the pointer's when the drag began
};

// Where the drag has taken the key with the pointer at (x, y): its time is `snappedLocal` (the
// pointer's time, snapped as the caller wants) kept within `earliest` .. `latest` (its
// neighbours' times), its value moved by as much as the pointer moved, in whole steps. An axis
// the pointer has not moved along keeps the key's number exactly, so a sideways drag never
// changes a value nor an upright one a time.
std::pair<std::int32_t, std::int32_t> draggedKey(const CurveView& view, const KeyDrag& drag, float x, float y,
                                                 double snappedLocal, std::int32_t earliest, std::int32_t latest);

// A local time moved to the nearest beat of the music through the clip's clock, unless
// snapping is off.
double snapLocalToBeat(double local, const ClipClock& clock, const TempoMap& tempo, bool snap = true);

} // namespace zf
