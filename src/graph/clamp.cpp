/*
 * Limits the input only while the operator is dirty and keeps the result in value_, so a repeated
 * execute() without a change returns at once.
 */
#include "graph/clamp.h"

namespace zf {

Clamp::Clamp()
    : min_(addParameter<FloatOperator>("min", "lowest value let through")), max_(addParameter<FloatOperator>("max", "highest value let through", {1}))
{
}

void Clamp::execute()
{
    if (!isDirty())
        return;
    // Stands as the result unless there is exactly one input.
    value_ = min_->getValue();
    if (inputs.size() == 1) {
        value_ = floatValueOf(inputs[0]);
        const float hi = max_->getValue();
        const float lo = min_->getValue();
        if (lo > value_)
            value_ = lo;
        else if (value_ > hi)
            value_ = hi;
    }
    clearDirty();
}

} // namespace zf
