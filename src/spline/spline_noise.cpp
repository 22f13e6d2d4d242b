#include "spline/spline_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/noise.h"
#include "spline/bspline_basis.h"
#include "spline/vector_sum.h"

namespace zf {

namespace {

// The hash gives r in (-1, 1]; 2|r| - 1 spreads it over (-1, 1] again. That factor is
// rounded to float before it scales the amplitude.
float randomOffset(float r, float amplitude)
{
    const float factor = float(2.0 * std::fabs(double(r)) - 1.0);
    return float(double(factor) * amplitude);
}

// Point j sits j steps along the axis from its random offset: (axis x step) x j, in that order.
float laidOut(float offset, float axis, float step, int j)
{
    return float(double(offset) + double(axis) * step * j);
}

} // namespace

SplineNoise::SplineNoise()
    : order_(addParameter<IntOperator>("order", "B-spline order (4 is cubic)", {4})),
      knotOffset_(addParameter<FloatOperator>("knotOffset", "shifts t: the curve is complete from knotOffset + order - 1 to knotOffset + pointCount")),
      direction_(addParameter<Vector3FloatOperator>("direction", "the way the control points march", {0, 0, 1})),
      stepLength_(addParameter<FloatOperator>("stepLength", "distance between control points along direction", {1})),
      amplitude_(addParameter<Vector3FloatOperator>("amplitude", "random offset of the points per axis", {1, 1, 1})),
      seed_(addParameter<IntOperator>("seed", "starts the random points")),
      pointCount_(addParameter<IntOperator>("pointCount", "control points", {8}))
{
}

void SplineNoise::execute()
{
    if (!isDirty())
        return;
    buildControlPoints();
    buildKnots();
    clearDirty();
}

void SplineNoise::buildControlPoints()
{
    controlPoints_.clear();
    const float step = stepLength_->getValue();
    // A zero direction is not guarded: it gives non-finite points, as normalising does.
    Vector3 axis = direction_->get();
    normalizeInPlace(axis);
    const Vector3 amplitude = amplitude_->get();
    // The seed advances with wrap-around, so seeds near the ends of the int range are fine.
    std::uint32_t h = static_cast<std::uint32_t>(seed_->getValue());
    const int count = std::clamp(pointCount_->getValue(), 0, maxSplineCount);

    controlPoints_.reserve(count);
    for (int j = 0; j < count; ++j) {
        // Three hash inputs 10000 apart, then a step of 20000: point j + 1 draws its x from
        // the same input as point j's z. The layout of existing projects depends on that.
        const float r1 = latticeNoise1(static_cast<int>(h), 0);
        const float r2 = latticeNoise1(static_cast<int>(h + 10000u), 0);
        const float r3 = latticeNoise1(static_cast<int>(h + 20000u), 0);
        h += 20000u;
        const Vector3 offset = {randomOffset(r1, amplitude.x), randomOffset(r2, amplitude.y),
                                randomOffset(r3, amplitude.z)};
        controlPoints_.push_back({laidOut(offset.x, axis.x, step, j), laidOut(offset.y, axis.y, step, j),
                                  laidOut(offset.z, axis.z, step, j)});
    }
}

void SplineNoise::buildKnots()
{
    basisOrder_ = std::clamp(order_->getValue(), 0, maxSplineOrder);
    const double offset = knotOffset_->getValue();
    knots_.resize(controlPoints_.size() + 2 * std::size_t(basisOrder_));
    for (std::size_t i = 0; i < knots_.size(); ++i)
        knots_[i] = float(double(i) + offset);
}

Vector3 SplineNoise::evaluate(float t)
{
    execute();
    const int count = int(controlPoints_.size());
    if (count == 0 || basisOrder_ < 1)
        return {};
    bsplineBasisRow(knots_, count, basisOrder_ - 1, t, weights_);
    VectorSum sum;
    for (int i = 0; i < count; ++i)
        sum.addWeighted(controlPoints_[i], weights_[i]);
    return sum.rounded();
}

} // namespace zf
