/*
 * Reads operators as splines through a checked cast, so that another class gives nullptr or the
 * zero point.
 */
#include "spline/spline_operator.h"

namespace zf {

SplineOperator* asSpline(Operator* op) { return dynamic_cast<SplineOperator*>(op); }

Vector3 SplineOperator::sampleInput(std::size_t i, float t) const
{
    SplineOperator* spline = input<SplineOperator>(i);
    return spline ? spline->evaluate(t) : Vector3{};
}

} // namespace zf
