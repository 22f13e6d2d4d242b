#pragma once
// SplineLine: the straight line origin + direction x t.

#include "graph/basic_operator.h"
#include "spline/spline_operator.h"

namespace zf {

class SplineLine : public SplineOperator {
public:
    SplineLine();
    int getTypeId() const override { return int(TypeId::SplineLine); }
    // Nothing is derived from the parameters, so there is nothing to bring up to date; the
    // parameters are read at every evaluate.
    void execute() override {}
    Vector3 evaluate(float t) override;

    Vector3FloatOperator& originParam() { return *origin_; }
    Vector3FloatOperator& directionParam() { return *direction_; }

private:
    Vector3FloatOperator* origin_;
    Vector3FloatOperator* direction_;
};

} // namespace zf
