#pragma once
// Test splines and helpers shared by the spline tests.

#include <bit>
#include <cstdint>
#include <vector>

#include "math/vector.h"
#include "spline/spline_operator.h"

namespace zf::test {

// A curve that is not a straight line, (t, t^2, -2t), which records every parameter it is
// asked for and counts its executes.
class RecordingSpline : public SplineOperator {
public:
    int getTypeId() const override { return 998; }
    void execute() override
    {
        if (!isDirty())
            return;
        ++executes;
        clearDirty();
    }
    Vector3 evaluate(float t) override
    {
        asked.push_back(t);
        return shape(t);
    }
    static Vector3 shape(float t) { return {t, t * t, -2 * t}; }

    std::vector<float> asked;
    int executes = 0;
};

// Bitwise equality, so that NaNs, signed zeros and last-bit differences all count.
inline bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

inline bool sameBits(const Vector3& a, const Vector3& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

} // namespace zf::test
