#include "graph/curve_mappers.h"

#include <cmath>

#include "graph/animation_operator.h"

namespace zf {

namespace {

// The key range as the mappers see it. The differences are rounded to single precision
// before they are used, as the curve data is single precision.
struct KeyRange {
    float a, b;   // first and last key time
    float length; // b - a
    float rise;   // last value - first value
};

// False when the range cannot be repeated (fewer than two keys, or no length): the time is
// then left as it is, which holds the end values.
bool keyRange(const std::vector<AnimationKey>& keys, KeyRange& r)
{
    if (keys.size() < 2)
        return false;
    r.a = keys.front().time;
    r.b = keys.back().time;
    r.length = static_cast<float>(static_cast<double>(r.b) - r.a);
    r.rise = static_cast<float>(static_cast<double>(keys.back().value) - keys.front().value);
    return r.length > 0.0f;
}

float before(float t, const KeyRange& r) { return static_cast<float>(static_cast<double>(r.a) - t); }
float after(float t, const KeyRange& r) { return static_cast<float>(static_cast<double>(t) - r.b); }

// Whole repetitions of the range within distance d.
double repeats(float d, const KeyRange& r) { return std::trunc(static_cast<double>(d) / r.length); }
bool isEven(double k) { return std::fmod(k, 2.0) == 0.0; }

} // namespace

void ConstantCurveMapper_::mapTime(float t, const std::vector<AnimationKey>&, float& q, float& offset) const
{
    offset = 0.0f;
    q = t;
}

void CycleCurveMapper_::mapTime(float t, const std::vector<AnimationKey>& keys, float& q, float& offset) const
{
    offset = 0.0f;
    q = t;
    KeyRange r;
    if (!keyRange(keys, r))
        return;
    if (t < r.a)
        q = static_cast<float>(r.b - std::fmod(static_cast<double>(before(t, r)), r.length));
    else if (t > r.b)
        q = static_cast<float>(r.a + std::fmod(static_cast<double>(after(t, r)), r.length));
}

void CycleWithOffsetCurveMapper_::mapTime(float t, const std::vector<AnimationKey>& keys, float& q,
                                          float& offset) const
{
    offset = 0.0f;
    q = t;
    KeyRange r;
    if (!keyRange(keys, r))
        return;
    if (t < r.a) {
        const float d = before(t, r);
        q = static_cast<float>(r.b - std::fmod(static_cast<double>(d), r.length));
        offset = static_cast<float>((-1.0 - repeats(d, r)) * r.rise);
    } else if (t > r.b) {
        const float d = after(t, r);
        q = static_cast<float>(r.a + std::fmod(static_cast<double>(d), r.length));
        offset = static_cast<float>((repeats(d, r) + 1.0) * r.rise);
    }
}

void OscillateCurveMapper_::mapTime(float t, const std::vector<AnimationKey>& keys, float& q,
                                    float& offset) const
{
    offset = 0.0f;
    q = t;
    KeyRange r;
    if (!keyRange(keys, r))
        return;
    if (t < r.a) {
        const float d = before(t, r);
        const double rest = std::fmod(static_cast<double>(d), r.length);
        q = static_cast<float>(isEven(repeats(d, r)) ? r.a + rest : r.b - rest);
    } else if (t > r.b) {
        const float d = after(t, r);
        const double rest = std::fmod(static_cast<double>(d), r.length);
        q = static_cast<float>(isEven(repeats(d, r)) ? r.b - rest : r.a + rest);
    }
}

std::unique_ptr<IOutsideCurveMapper_> makeCurveMapper(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<ConstantCurveMapper_>();
    case 1: return std::make_unique<CycleCurveMapper_>();
    case 2: return std::make_unique<CycleWithOffsetCurveMapper_>();
    case 3: return std::make_unique<OscillateCurveMapper_>();
    default: return nullptr;
    }
}

} // namespace zf
