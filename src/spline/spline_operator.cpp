#include "spline/spline_operator.h"

namespace zf {

SplineOperator* asSpline(Operator* op) { return dynamic_cast<SplineOperator*>(op); }

Vector3 evaluateInput(Operator* op, float t)
{
    SplineOperator* spline = asSpline(op);
    return spline ? spline->evaluate(t) : Vector3{};
}

} // namespace zf
