#include "spline/spline_line.h"

namespace zf {

namespace {

// One expression per component: the product is not rounded before the sum.
float pointOnLine(float origin, float direction, float t) { return float(double(origin) + double(direction) * t); }

} // namespace

SplineLine::SplineLine()
    : origin_(addParameter<Vector3FloatOperator>("origin", "the point at t = 0")),
      direction_(addParameter<Vector3FloatOperator>("direction", "added per unit of t", {1, 0, 0}))
{
}

Vector3 SplineLine::evaluate(float t)
{
    const Vector3 o = origin_->get();
    const Vector3 d = direction_->get();
    return {pointOnLine(o.x, d.x, t), pointOnLine(o.y, d.y, t), pointOnLine(o.z, d.z, t)};
}

} // namespace zf
