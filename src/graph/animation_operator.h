#pragma once
// AnimationOperator: a keyframed curve of one value over time. It sits between a time driver
// (its single input) and the parameter it animates (its single output). It evaluates when the
// driver invalidates it and passes the change on only when its value actually changed, so
// held or flat stretches cost nothing downstream.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graph/blob_reader.h"
#include "graph/curve_mappers.h"
#include "graph/float_operator.h"

namespace zf {

// Interpolation kinds of a key's two sides.
enum InterpolationKind : std::uint8_t {
    InterpolateLinear = 0,
    InterpolateSmooth = 1,  // cubic Hermite with the computed tangents
    InterpolateHold = 2,    // step (meaningful as an out kind)
    InterpolateFlat = 3,    // smooth with a zero tangent on that side
};
// Their names, by number, for messages and the text format.
inline constexpr const char* interpolationNames[] = {"linear", "smooth", "hold", "flat"};
static_assert(std::size(interpolationNames) == InterpolateFlat + 1);

struct AnimationKey {
    float time = 0.0f;
    float value = 0.0f;
    float tension = 0.0f;    // scales both tangents by (1 - tension)
    float bias = 0.0f;       // weights the preceding against the following segment
    float continuity = 0.0f; // shapes the tangents
    float inTangent = 0.0f;  // computed: used when the key ends a segment
    float outTangent = 0.0f; // computed: used when the key starts a segment
    std::uint8_t inKind = InterpolateLinear;
    std::uint8_t outKind = InterpolateLinear;
};

// A key from the numbers a blob stores (fixed24 steps and kind bytes), as a loaded curve holds
// it; `Record` is any record with the blob's key fields.
template <class Record>
AnimationKey animationKeyOf(const Record& r)
{
    AnimationKey k;
    k.time = fixed24Value(r.time);
    k.value = fixed24Value(r.value);
    k.tension = fixed24Value(r.tension);
    k.bias = fixed24Value(r.bias);
    k.continuity = fixed24Value(r.continuity);
    k.inKind = r.inKind;
    k.outKind = r.outKind;
    return k;
}

class AnimationOperator : public FloatOperator {
public:
    AnimationOperator();
    ~AnimationOperator() override;

    int getTypeId() const override { return int(TypeId::AnimationOperator); }
    // Mapper kinds, then the keys. Rejects unknown mapper or interpolation kinds, curves
    // without keys and keys out of time order.
    void load(BlobReader& in) override;
    void resolveLinks(const ItemTable&) override {}
    // Evaluates at the driver's time (the global time without a driver) and invalidates
    // downstream only when the value changed.
    void invalidate() override;
    void execute() override { clearDirty(); }

    // Replaces the curve (used by tools and tests that build curves without a blob).
    // Copies the keys into the ones held, whose room is reused: a curve set again and again
    // (a sync editor's track while keys come) allocates nothing once it has grown.
    void setCurve(std::span<const AnimationKey> keys, int beforeKind, int afterKind);

    // The curve's value at time t, before it is rounded to single precision.
    double evaluate(float t);

    const std::vector<AnimationKey>& keys() const { return keys_; }
    int beforeKind() const { return beforeKind_; }
    int afterKind() const { return afterKind_; }

private:
    void computeTangents();
    double interpolate(const AnimationKey& k0, const AnimationKey& k1, float q) const;

    int beforeKind_ = 0;
    int afterKind_ = 0;
    std::unique_ptr<IOutsideCurveMapper_> beforeMapper_;
    std::unique_ptr<IOutsideCurveMapper_> afterMapper_;
    std::vector<AnimationKey> keys_;
    bool tangentsReady_ = false;
};

} // namespace zf
