#pragma once
// What an animation curve does with times outside its keys: hold the end value, repeat the
// key range, repeat it with an accumulated offset, or play it forwards and backwards.

#include <iterator>
#include <memory>
#include <vector>

namespace zf {

struct AnimationKey;

class IOutsideCurveMapper_ {
public:
    virtual ~IOutsideCurveMapper_() = default;
    // Maps time t (at or before the first key, or at or after the last) into the key range.
    // Sets q to the time to evaluate and offset to the value to add.
    virtual void mapTime(float t, const std::vector<AnimationKey>& keys, float& q,
                         float& offset) const = 0;
};

class ConstantCurveMapper_ : public IOutsideCurveMapper_ {
public:
    void mapTime(float t, const std::vector<AnimationKey>& keys, float& q, float& offset) const override;
};

class CycleCurveMapper_ : public IOutsideCurveMapper_ {
public:
    void mapTime(float t, const std::vector<AnimationKey>& keys, float& q, float& offset) const override;
};

class CycleWithOffsetCurveMapper_ : public IOutsideCurveMapper_ {
public:
    void mapTime(float t, const std::vector<AnimationKey>& keys, float& q, float& offset) const override;
};

class OscillateCurveMapper_ : public IOutsideCurveMapper_ {
public:
    void mapTime(float t, const std::vector<AnimationKey>& keys, float& q, float& offset) const override;
};

// The names of the kinds, by number, for messages and the text format.
inline constexpr const char* curveMapperNames[] = {"constant", "cycle", "cycleOffset", "oscillate"};
inline constexpr int curveMapperKinds = 4;
static_assert(std::size(curveMapperNames) == curveMapperKinds);

// The mapper for a kind 0 to 3 (constant, cycle, cycle with offset, oscillate); nullptr otherwise.
std::unique_ptr<IOutsideCurveMapper_> makeCurveMapper(int kind);

} // namespace zf
