#include "graph/array_interpolation_trigger.h"

#include <algorithm>

namespace zf {

ArrayInterpolationTrigger::ArrayInterpolationTrigger()
    : ArrayOperator(10), selector_(addParameter<IntOperator>("selector", "handed on to the interpolator")),
      rangeA_(addParameter<Vector4FloatOperator>("rangeA", "first range (four floats)")),
      rangeB_(addParameter<Vector4FloatOperator>("rangeB", "second range"))
{
}

void ArrayInterpolationTrigger::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() != 1) {
        std::fill(array_.begin(), array_.end(), 0.0f);
        return;
    }
    const float value = floatValueOf(inputs[0]);
    const float selector = float(selector_->getValue());
    const Vector4 a = rangeA_->get();
    const Vector4 b = rangeB_->get();
    const float packed[10] = {value, selector, a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    std::copy(packed, packed + 10, array_.begin());
}

} // namespace zf
