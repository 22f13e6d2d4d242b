#include "project/sync/track_curve.h"

#include <algorithm>
#include <stdexcept>

#include "project/text_format/source_numbers.h"

namespace zf::sync {

namespace {

std::int32_t timeSteps(double seconds, std::uint32_t row)
{
    std::int32_t raw = 0;
    // A key takes effect from the first frame (a whole millisecond) at or after its row.
    const std::string problem = stepsShownFrom(seconds, "row " + std::to_string(row), raw);
    if (!problem.empty())
        throw std::runtime_error(problem);
    return raw;
}

std::int32_t valueSteps(double value, std::uint32_t row)
{
    std::int32_t raw = 0;
    const std::string problem = fixed24FromValue(value, "the value on row " + std::to_string(row), raw);
    if (!problem.empty())
        throw std::runtime_error(problem);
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

} // namespace

doc::Curve trackCurve(const Track& track, double secondsPerRow)
{
    doc::Curve curve;
    const std::vector<Key>& keys = track.keys();
    if (keys.empty()) {
        curve.keys.push_back(curveKey(0, 0, InterpolateLinear, InterpolateLinear));
        return curve;
    }
    std::int32_t previousTime = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        const std::int32_t time = timeSteps(key.row * secondsPerRow, key.row);
        if (i > 0) {
            if (time <= previousTime)
                throw std::runtime_error("rows " + std::to_string(keys[i - 1].row) + " and " +
                                         std::to_string(key.row) + " fall on the same time step");
            if (keys[i - 1].kind == Interpolation::Ramp)
                addRampPieces(curve, keys[i - 1], key, previousTime, time);
        }
        const std::uint8_t in = i == 0 ? std::uint8_t(InterpolateLinear) : inKindOf(keys[i - 1].kind);
        curve.keys.push_back(curveKey(time, valueSteps(key.value, key.row), in, outKindOf(key.kind)));
        previousTime = time;
    }
    return curve;
}

std::vector<AnimationKey> animationKeys(const doc::Curve& curve)
{
    std::vector<AnimationKey> keys;
    keys.reserve(curve.keys.size());
    for (const doc::Key& k : curve.keys)
        keys.push_back(animationKeyOf(k));
    return keys;
}

} // namespace zf::sync
