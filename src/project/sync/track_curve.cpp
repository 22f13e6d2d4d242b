#include "project/sync/track_curve.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "project/text_format/source_numbers.h"

namespace zf::sync {

namespace {

std::string formatNumber(double x)
{
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 7);
    return {text, r.ptr};
}

// The words that name a key in a message: its row and its value.
std::string keyWords(std::uint32_t row, double value)
{
    return "row " + std::to_string(row) + " (value " + formatNumber(value) + ")";
}

// A key takes effect from the first frame (a whole millisecond) at or after its row. The
// message is only built for a key that does not fit, since long tracks are converted whole.
std::int32_t timeSteps(const Key& key, double secondsPerRow)
{
    std::int32_t raw = 0;
    if (!stepsShownFrom(key.row * secondsPerRow, "", raw).empty())
        throw std::runtime_error(keyProblem(key, secondsPerRow));
    return raw;
}

std::int32_t valueSteps(double value, std::uint32_t row)
{
    std::int32_t raw = 0;
    if (!fixed24FromValue(value, "", raw).empty())
        throw std::runtime_error("the value on " + keyWords(row, value) + " is outside the fixed-point range -8192 to 8191.9990234375");
    return raw;
}

doc::Key curveKey(std::int32_t time, std::int32_t value, std::uint8_t inKind, std::uint8_t outKind)
{
    doc::Key key;
    key.time = time;
    key.value = value;
    key.inKind = inKind;
    key.outKind = outKind;
    return key;
}

// The curve kind that draws a segment of `kind` from its first key, and the one its last key
// ends it with.
std::uint8_t outKindOf(Interpolation kind)
{
    switch (kind) {
    case Interpolation::Step:
        return InterpolateHold;
    case Interpolation::Smooth:
        return InterpolateFlat;
    default:
        return InterpolateLinear;
    }
}

std::uint8_t inKindOf(Interpolation kind) { return kind == Interpolation::Smooth ? InterpolateFlat : InterpolateLinear; }

// Keys inside a ramp from `k0` to `k1` (already on the curve's time steps t0 and t1): pieces of
// whole time steps, none longer than 1/rampPiecesAtLeast of the way; a key on every step where
// the segment is shorter than that many steps.
void addRampPieces(doc::Curve& curve, const Key& k0, const Key& k1, std::int32_t t0, std::int32_t t1)
{
    const std::int64_t span = std::int64_t(t1) - t0;
    const std::int64_t longest = std::max<std::int64_t>(1, span / rampPiecesAtLeast);
    const std::int64_t pieces = (span + longest - 1) / longest;
    for (std::int64_t j = 1; j < pieces; ++j) {
        const auto t = static_cast<std::int32_t>(t0 + span * j / pieces);
        const double f = double(t - t0) / double(span);
        const double value = k0.value + (double(k1.value) - k0.value) * shapeOf(Interpolation::Ramp, f);
        curve.keys.push_back(curveKey(t, valueSteps(value, k0.row), InterpolateLinear, InterpolateLinear));
    }
}

// Room for `count`, grown by doubling: a track converted again with a few more keys each time
// reuses its room instead of moving to a new one.
template <class T>
void growFor(std::vector<T>& v, std::size_t count)
{
    if (count > v.capacity())
        v.reserve(std::max(count, 2 * v.capacity()));
}

} // namespace

std::string keyProblem(const Key& key, double secondsPerRow)
{
    const double seconds = key.row * secondsPerRow;
    std::int32_t raw = 0;
    if (!stepsShownFrom(seconds, "", raw).empty())
        return keyWords(key.row, key.value) + " falls at " + formatNumber(seconds) +
               " s, past the last time the blob holds (8191.999 s)";
    if (!fixed24FromValue(key.value, "", raw).empty())
        return "the value on " + keyWords(key.row, key.value) +
               " is outside the fixed-point range -8192 to 8191.9990234375";
    return "";
}

doc::Curve trackCurve(const Track& track, double secondsPerRow)
{
    doc::Curve curve;
    trackCurveInto(track, secondsPerRow, curve);
    return curve;
}

void trackCurveInto(const Track& track, double secondsPerRow, doc::Curve& curve)
{
    curve.keys.clear();
    curve.before = 0;
    curve.after = 0;
    if (track.empty()) {
        curve.keys.push_back(curveKey(0, 0, InterpolateLinear, InterpolateLinear));
        return;
    }
    growFor(curve.keys, track.size());
    std::optional<Key> previous;
    std::int32_t previousTime = 0;
    track.forEachKey([&](const Key& key) {
        const std::int32_t time = timeSteps(key, secondsPerRow);
        if (previous) {
            if (time <= previousTime)
                throw std::runtime_error("rows " + std::to_string(previous->row) + " and " + std::to_string(key.row) +
                                         " fall on the same time step");
            if (previous->kind == Interpolation::Ramp)
                addRampPieces(curve, *previous, key, previousTime, time);
        }
        const std::uint8_t in = previous ? inKindOf(previous->kind) : std::uint8_t(InterpolateLinear);
        curve.keys.push_back(curveKey(time, valueSteps(key.value, key.row), in, outKindOf(key.kind)));
        previous = key;
        previousTime = time;
    });
}

std::vector<AnimationKey> animationKeys(const doc::Curve& curve)
{
    std::vector<AnimationKey> keys;
    animationKeysInto(curve, keys);
    return keys;
}

void animationKeysInto(const doc::Curve& curve, std::vector<AnimationKey>& keys)
{
    keys.clear();
    growFor(keys, curve.keys.size());
    for (const doc::Key& k : curve.keys)
        keys.push_back(animationKeyOf(k));
}

} // namespace zf::sync
