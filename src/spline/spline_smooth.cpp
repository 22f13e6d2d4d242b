#include "spline/spline_smooth.h"

#include <algorithm>

#include "spline/vector_sum.h"

namespace zf {

SplineSmooth::SplineSmooth()
    : smoothSamples_(addParameter<IntOperator>("smoothSamples", "samples averaged", {1})),
      spacing_(addParameter<FloatOperator>("spacing", "parameter distance between them"))
{
}

void SplineSmooth::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() != 1)
        return;
    inputs[0]->execute();
    // The cap also keeps the int loop counter in evaluate below the float count.
    count_ = float(std::min(smoothSamples_->getValue(), maxSplineCount));
    spacingValue_ = spacing_->getValue();
    inverseCount_ = float(1.0 / double(count_));
}

Vector3 SplineSmooth::evaluate(float t)
{
    if (inputs.size() != 1 || count_ <= 0)
        return {};
    execute();
    // The count may have just dropped to 0, where 1 / count is infinite and the empty sum
    // would answer NaN.
    if (count_ <= 0)
        return {};

    const float first = float(double(t) - (double(count_) - 1) * spacingValue_ * 0.5);
    VectorSum sum;
    for (int i = 0; i < count_; ++i)
        sum.add(sampleInput(0, float(double(first) + double(i) * spacingValue_)));
    return sum.scaledBy(inverseCount_);
}

} // namespace zf
