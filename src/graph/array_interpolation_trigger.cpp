/*
 * Packs one float input and three parameters into ten floats in a fixed order. The constructor
 * sets the length and nothing here changes it, which the unchecked copy in execute relies on.
 */
#include "graph/array_interpolation_trigger.h"

#include <algorithm>

namespace zf {

ArrayInterpolationTrigger::ArrayInterpolationTrigger()
    : ArrayOperator(10), selector_(addParameter<IntOperator>("selector", "the MathInterpolator's command: 0 stop, 1 set the target, 2 move the target by, 3 jump to the target, 4 follow it, 5-8 ease to it (see the format guide)")),
      rangeA_(addParameter<Vector4FloatOperator>("rangeA", "x: the command's base (a target, a stiffness or a duration in seconds); y, z, w are not read")),
      rangeB_(addParameter<Vector4FloatOperator>("rangeB", "x: a random range: a random share of it is added to the base each time; y, z, w are not read"))
{
}

void ArrayInterpolationTrigger::execute()
{
    if (!isDirty())
        return;
    // Cleared before the input test, so a wrong number of inputs writes the zeros once, not on
    // every call.
    clearDirty();
    if (inputs.size() != 1) {
        std::fill(array_.begin(), array_.end(), 0.0f);
        return;
    }
    const float value = floatValueOf(inputs[0]);
    // The command travels as a float among floats: input 0.5 with selector 3 starts the array with
    // 0.5, 3.
    const float selector = float(selector_->getValue());
    const Vector4 a = rangeA_->get();
    const Vector4 b = rangeB_->get();
    const float packed[10] = {value, selector, a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    std::copy(packed, packed + 10, array_.begin());
}

} // namespace zf
