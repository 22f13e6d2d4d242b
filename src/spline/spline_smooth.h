#pragma once
// SplineSmooth: a moving average of its input, n samples `spacing` apart centred on t.

#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "spline/spline_operator.h"

namespace zf {

class SplineSmooth : public SplineOperator {
public:
    SplineSmooth();
    int getTypeId() const override { return int(TypeId::SplineSmooth); }
    // Stores the sample count (clamped to at most maxSplineCount), the spacing and 1 / count.
    void execute() override;
    // (0, 0, 0) without exactly one input or while the stored count is not positive. The
    // count is checked before execute runs, so until the first execute (which a consumer
    // runs when it pulls) the answer is (0, 0, 0).
    Vector3 evaluate(float t) override;

    IntOperator& smoothSamplesParam() { return *smoothSamples_; }
    FloatOperator& spacingParam() { return *spacing_; }

private:
    IntOperator* smoothSamples_;
    FloatOperator* spacing_;

    float count_ = 0;
    float spacingValue_ = 0;
    float inverseCount_ = 0;
};

} // namespace zf
