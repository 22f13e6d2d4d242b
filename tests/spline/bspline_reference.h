#pragma once
// The noise spline's evaluation written plainly: Cox–de Boor as a recursion and a sum over
// every control point. The oracle for the table-based basis and the benchmark baseline.

#include <vector>

#include "math/vector.h"

namespace zf::test {

// N(i, 0) is 1 on [knots[i], knots[i + 1]); N(i, k) blends N(i, k - 1) and N(i + 1, k - 1)
// with quotients rounded to float, and is itself stored as a float.
inline float referenceBasis(const std::vector<float>& knots, int i, int k, float t)
{
    if (k == 0)
        return (knots[i] <= t && t < knots[i + 1]) ? 1.0f : 0.0f;
    const float rising = float((double(t) - knots[i]) / (double(knots[i + k]) - knots[i]));
    const float falling = float((double(knots[i + k + 1]) - t) / (double(knots[i + k + 1]) - knots[i + 1]));
    return float(double(referenceBasis(knots, i, k - 1, t)) * rising +
                 double(referenceBasis(knots, i + 1, k - 1, t)) * falling);
}

// The sum over i of points[i] x N(i, order - 1, t), accumulated in double and rounded once.
inline Vector3 referenceNoisePoint(const std::vector<Vector3>& points, const std::vector<float>& knots,
                                   int order, float t)
{
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < int(points.size()); ++i) {
        const double w = referenceBasis(knots, i, order - 1, t);
        x += points[i].x * w;
        y += points[i].y * w;
        z += points[i].z * w;
    }
    return {float(x), float(y), float(z)};
}

} // namespace zf::test
