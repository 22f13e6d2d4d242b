#pragma once
// SplineOperator: a curve given as a function of its parameter t. There is no stored curve
// record; each class computes its points from its parameters and its spline inputs.

#include "graph/operator.h"
#include "math/vector.h"

namespace zf {

class SplineOperator : public Operator {
public:
    // The point of the curve at t. Most classes run their own execute first, but consumers
    // still pull a spline (execute) before sampling it: SplineSmooth takes its sample count
    // only from execute.
    virtual Vector3 evaluate(float t) = 0;

protected:
    // The point of spline input i at t. An input that is missing or no spline reads as the
    // zero curve, so a misconnected graph gives (0, 0, 0) instead of reading through the wrong
    // class.
    Vector3 sampleInput(std::size_t i, float t) const;
};

// Largest count (control points, cache intervals, smoothing samples) a spline takes from a
// parameter; larger values are clamped so that a bad project cannot exhaust memory or run a
// loop counter past the int range.
inline constexpr int maxSplineCount = 1 << 20;

// The input as a spline, or nullptr when it is another kind of operator.
SplineOperator* asSpline(Operator* op);

} // namespace zf
