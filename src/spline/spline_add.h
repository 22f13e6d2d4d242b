#pragma once
// SplineAdd: the point-by-point sum of any number of spline inputs.

#include "spline/spline_operator.h"

namespace zf {

class SplineAdd : public SplineOperator {
public:
    int getTypeId() const override { return int(TypeId::SplineAdd); }
    // Brings every input up to date. Without inputs it has nothing to do and stays dirty.
    void execute() override;
    // The sum of the inputs at t; (0, 0, 0) without inputs.
    Vector3 evaluate(float t) override;
};

} // namespace zf
