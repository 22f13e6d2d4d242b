#pragma once
// A sum of points accumulated in double and rounded to float once, when it is read: the
// splines' sums (of inputs, of weighted control points, of smoothing samples) are single
// expressions, so their terms must not be rounded one by one.

#include "math/vector.h"

namespace zf {

struct VectorSum {
    double x = 0, y = 0, z = 0;

    void add(const Vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }

    void addWeighted(const Vector3& v, float weight)
    {
        x += double(v.x) * weight;
        y += double(v.y) * weight;
        z += double(v.z) * weight;
    }

    Vector3 rounded() const { return {float(x), float(y), float(z)}; }

    Vector3 scaledBy(float s) const { return {float(x * s), float(y * s), float(z * s)}; }
};

} // namespace zf
