/*
 * Turns a keyed curve into one float that follows the time. invalidate takes the time from the
 * single input or from the context, and evaluate sends a time outside the keys through the before
 * or after mapper, finds the segment around the result and interpolates by the kinds of its two
 * keys. setCurve, which load ends in, swaps keys and mappers and marks the tangents stale; the
 * next evaluate with keys writes new ones into the keys themselves.
 */
#include "graph/animation_operator.h"

#include <algorithm>

#include <cmath>
#include <string>

#include "graph/blob_records.h"
#include "graph/demo_context.h"

namespace zf {

namespace {

float toFloat(double x) { return static_cast<float>(x); }

double linear(const AnimationKey& k0, const AnimationKey& k1, float q)
{
    // Needs k1.time above k0.time, which evaluate's segment search ensures. Keys (1, 10) and (3,
    // 20) at q = 1.5 give 10 + 0.25 * 10 = 12.5.
    return k0.value + (static_cast<double>(q) - k0.time) / (static_cast<double>(k1.time) - k0.time) *
                          (static_cast<double>(k1.value) - k0.value);
}

// The tangents are in value units per whole segment, not per second.
double hermite(const AnimationKey& k0, const AnimationKey& k1, float q)
{
    // The position and its powers are rounded to float, the sum is done in double; moving a
    // rounding changes the last bits of the result. At s = 0.5 the four weights are 0.5, 0.125,
    // 0.5 and -0.125.
    const float s = toFloat((static_cast<double>(q) - k0.time) / (static_cast<double>(k1.time) - k0.time));
    const float s2 = toFloat(static_cast<double>(s) * s);
    const float s3 = toFloat(static_cast<double>(s2) * s);
    const double S = s, S2 = s2, S3 = s3;
    return (2 * S3 - 3 * S2 + 1) * k0.value + (S3 - 2 * S2 + S) * k0.outTangent +
           (3 * S2 - 2 * S3) * k1.value + (S3 - S2) * k1.inTangent;
}

double byKind(int kind, const AnimationKey& k0, const AnimationKey& k1, float q)
{
    // Every kind but smooth comes out linear, so interpolate must turn flat into smooth before it
    // calls this.
    return kind == InterpolateSmooth ? hermite(k0, k1, q) : linear(k0, k1, q);
}

} // namespace

AnimationOperator::AnimationOperator()
    : beforeMapper_(makeCurveMapper(0)), afterMapper_(makeCurveMapper(0))
{
}

AnimationOperator::~AnimationOperator() = default;

void AnimationOperator::load(BlobReader& in)
{
    const blob::CurveRecord curve = blob::readCurve(in);
    std::vector<AnimationKey> keys;
    keys.reserve(curve.keys.size());
    for (const blob::KeyRecord& r : curve.keys)
        keys.push_back(animationKeyOf(r));
    setCurve(keys, curve.before, curve.after);
}

void AnimationOperator::setCurve(std::span<const AnimationKey> keys, int beforeKind, int afterKind)
{
    // Grown by doubling, so that a curve lengthened a little at a time moves rarely.
    if (keys.size() > keys_.capacity())
        keys_.reserve(std::max(keys.size(), 2 * keys_.capacity()));
    // `keys` must not be a view of keys_ itself: the reserve above may free that storage before
    // the copy.
    keys_.assign(keys.begin(), keys.end());
    beforeKind_ = beforeKind;
    afterKind_ = afterKind;
    beforeMapper_ = makeCurveMapper(beforeKind);
    afterMapper_ = makeCurveMapper(afterKind);
    // A kind without a mapper falls back to kind 0, since evaluate calls both mappers unchecked;
    // beforeKind_ and afterKind_ still report the number asked for.
    if (!beforeMapper_)
        beforeMapper_ = makeCurveMapper(0);
    if (!afterMapper_)
        afterMapper_ = makeCurveMapper(0);
    tangentsReady_ = false;
}

void AnimationOperator::invalidate()
{
    // Two or more inputs also fall back to the context's time.
    const float t = inputs.size() == 1 ? floatValueOf(inputs[0]) : context().getTime();
    const float v = toFloat(evaluate(t));
    // A NaN, old or new, counts as a change. The value is stored before the base call, so whatever
    // reads it from there on finds the new one.
    if (v != value_ || std::isnan(v) || std::isnan(value_)) {
        value_ = v;
        Operator::invalidate();
    }
}

double AnimationOperator::evaluate(float t)
{
    if (keys_.empty())
        return value_; // nothing to evaluate: keep what there is
    if (!tangentsReady_) {
        computeTangents();
        tangentsReady_ = true;
    }

    // Defaults for a NaN time, which fails both tests below and so reaches no mapper.
    float q = t;
    float offset = 0.0f;
    const AnimationKey& first = keys_.front();
    const AnimationKey& last = keys_.back();
    if (first.time >= t)
        beforeMapper_->mapTime(t, keys_, q, offset);
    else if (t >= last.time)
        afterMapper_->mapTime(t, keys_, q, offset);

    // A mapped time still at or beyond an end takes that end key's value. With a single key every
    // time but NaN returns here or just below, so the search has at least one segment.
    if (first.time >= q)
        return static_cast<double>(first.value) + offset;
    if (q >= last.time)
        return static_cast<double>(last.value) + offset;

    // Segments include their start and exclude their end, so two keys at one time make an empty
    // segment that is never chosen and never divided by. With times 0, 1, 1, 2 and q = 1 the
    // segment from the second 1 to 2 is taken: a jump shows its later key at once.
    for (std::size_t i = 0; i + 1 < keys_.size(); ++i)
        if (q >= keys_[i].time && keys_[i + 1].time > q)
            return interpolate(keys_[i], keys_[i + 1], q) + offset;
    return static_cast<double>(first.value) + offset; // only a NaN time gets here
}

double AnimationOperator::interpolate(const AnimationKey& key0, const AnimationKey& key1, float q) const
{
    // Copies, because a flat side zeroes its tangent for this segment only; the computed ones in
    // keys_ must stay.
    AnimationKey k0 = key0;
    AnimationKey k1 = key1;
    int m = k0.outKind;
    if (m == InterpolateFlat) {
        k0.outTangent = 0.0f;
        m = InterpolateSmooth;
    }
    int o = k1.inKind;
    if (o == InterpolateFlat) {
        k1.inTangent = 0.0f;
        o = InterpolateSmooth;
    }

    // Tested before the incoming kind, so a hold wins over whatever the next key asks for.
    if (m == InterpolateHold)
        return k0.value;
    if (m == o)
        return byKind(m, k0, k1, q);
    // The segment blends from k0's kind at its start to k1's kind at its end. A hold on the
    // incoming side has no smooth meaning and counts as linear.
    const double a = byKind(m, k0, k1, q);
    const double b = byKind(o, k0, k1, q);
    const float f = toFloat((static_cast<double>(q) - k0.time) / (static_cast<double>(k1.time) - k0.time));
    // With a = 4, b = 8 and f = 0.25 this gives 0.25 * 4 + 4 = 5.
    return f * (b - a) + a;
}

void AnimationOperator::computeTangents()
{
    std::vector<AnimationKey>& k = keys_;
    const std::size_t n = k.size();
    if (n <= 1)
        return;
    // With tension 0 both tangents equal the rise, which makes the cubic a straight line; tension
    // 1 makes them 0, an ease at both ends.
    if (n == 2) {
        const double rise = static_cast<double>(k[1].value) - k[0].value;
        k[0].outTangent = toFloat((1.0 - k[0].tension) * rise);
        k[1].inTangent = toFloat((1.0 - k[1].tension) * rise);
        return;
    }

    // The segment-length weights of an inner key i: how long the segments before and after
    // it are, relative to both, pulled towards 1/2 by the bias's magnitude.
    struct Weights {
        double in, out;
    };
    // Keys at times 0, 1 and 4 give the middle one r1 = 0.25 and r2 = 0.75. Bias 0 keeps these,
    // bias 0.5 gives 0.375 and 0.625, and bias 1 or -1 gives 0.5 for both.
    auto weights = [&](std::size_t i) {
        const float d1 = toFloat(static_cast<double>(k[i].time) - k[i - 1].time);
        const float d2 = toFloat(static_cast<double>(k[i + 1].time) - k[i].time);
        const float r1 = toFloat(static_cast<double>(d1) / (static_cast<double>(d1) + d2));
        const float r2 = toFloat(static_cast<double>(d2) / (static_cast<double>(d1) + d2));
        const double flatten = 1.0 - std::fabs(static_cast<double>(k[i].bias));
        return Weights{0.5 + (r1 - 0.5) * flatten, 0.5 + (r2 - 0.5) * flatten};
    };
    // The incoming formula uses (1 + C)(1 - C) on both differences and no bias factor; the
    // outgoing one weights each side by continuity and bias. They differ on purpose.
    auto inTangent = [&](std::size_t i) {
        const double T = k[i].tension, C = k[i].continuity;
        const double before = static_cast<double>(k[i].value) - k[i - 1].value;
        const double after = static_cast<double>(k[i + 1].value) - k[i].value;
        // With rises 2 and 4, weight 0.25 and all three shape values 0 this is 6 * 0.25 = 1.5.
        return (1.0 - T) * (1.0 + C) * (1.0 - C) * (before + after) * weights(i).in;
    };
    auto outTangent = [&](std::size_t i) {
        const double T = k[i].tension, C = k[i].continuity, B = k[i].bias;
        const double before = static_cast<double>(k[i].value) - k[i - 1].value;
        const double after = static_cast<double>(k[i + 1].value) - k[i].value;
        // The same key with its weight 0.75 gives 6 * 0.75 = 4.5. Continuity 1 or bias 1 drops the
        // following segment, -1 the preceding one.
        return (1.0 - T) * (before * (1.0 + C) * (1.0 + B) + after * (1.0 - C) * (1.0 - B)) * weights(i).out;
    };

    const double firstRise = static_cast<double>(k[1].value) - k[0].value;
    // At tension 0 this leaves a smooth first segment without curvature at its start: rise 2 and
    // incoming tangent 1.5 give 3 - 0.75 = 2.25. It calls the lambda because k[1].inTangent is not
    // stored yet.
    k[0].outTangent = toFloat((firstRise * 1.5 - inTangent(1) * 0.5) * (1.0 - k[0].tension));
    for (std::size_t i = 1; i + 1 < n; ++i) {
        k[i].inTangent = toFloat(inTangent(i));
        k[i].outTangent = toFloat(outTangent(i));
    }
    const std::size_t L = n - 1;
    const double lastRise = static_cast<double>(k[L].value) - k[L - 1].value;
    // The mirrored rule for the end. It reads the stored outgoing tangent of the key before, so it
    // must come after the loop.
    k[L].inTangent = toFloat((lastRise * 1.5 - static_cast<double>(k[L - 1].outTangent) * 0.5) * (1.0 - k[L].tension));
}

} // namespace zf
