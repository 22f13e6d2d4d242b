#pragma once
// SplineNoise: a B-spline through control points laid out along an axis at equal steps, each
// pushed off by a random amount from the lattice hash noise. Knots are uniform (knot i at
// i + knotOffset), so the curve is complete for t in
// [knotOffset + order - 1, knotOffset + pointCount] and falls off to (0, 0, 0) outside.

#include <vector>

#include "graph/basic_operator.h"
#include "spline/spline_operator.h"

namespace zf {

// Largest B-spline order taken from a parameter. Plain Cox–de Boor costs 2^order per weight,
// so higher orders never finished anyway; the cap bounds the knots and the work per point.
inline constexpr int maxSplineOrder = 64;

class SplineNoise : public SplineOperator {
public:
    SplineNoise();
    int getTypeId() const override { return int(TypeId::SplineNoise); }
    // Rebuilds the control points and the knots. Point counts are clamped to
    // [0, maxSplineCount] and orders to [0, maxSplineOrder].
    void execute() override;
    // The control points weighted by the basis of degree order - 1; (0, 0, 0) without control
    // points or with an order below 1 (no basis exists then).
    Vector3 evaluate(float t) override;

    IntOperator& orderParam() { return *order_; }
    FloatOperator& knotOffsetParam() { return *knotOffset_; }
    Vector3FloatOperator& directionParam() { return *direction_; }
    FloatOperator& stepLengthParam() { return *stepLength_; }
    Vector3FloatOperator& amplitudeParam() { return *amplitude_; }
    IntOperator& seedParam() { return *seed_; }
    IntOperator& pointCountParam() { return *pointCount_; }

    // As of the last execute.
    const std::vector<Vector3>& controlPoints() const { return controlPoints_; }
    const std::vector<float>& knots() const { return knots_; }
    int basisOrder() const { return basisOrder_; }

private:
    void buildControlPoints();
    void buildKnots();

    IntOperator* order_;
    FloatOperator* knotOffset_;
    Vector3FloatOperator* direction_;
    FloatOperator* stepLength_;
    Vector3FloatOperator* amplitude_;
    IntOperator* seed_;
    IntOperator* pointCount_;

    std::vector<Vector3> controlPoints_;
    std::vector<float> knots_; // pointCount + 2 x order values
    int basisOrder_ = 0;
    std::vector<float> weights_; // scratch row of basis values, kept to avoid reallocating
};

} // namespace zf
