/*
 * Turns one float input into 0 or 1, recomputing only when the operator is dirty.
 */
#include "graph/threshold.h"

namespace zf {

Threshold::Threshold() : threshold_(addParameter<FloatOperator>("threshold", "the input must exceed this for 1", {0.5})) {}

void Threshold::execute()
{
    if (!isDirty())
        return;
    // Cleared before the input check, so a wrong input count is not tried again until something
    // marks the operator dirty.
    clearDirty();
    if (inputs.size() != 1)
        return;
    const double x = floatValueOf(inputs[0]);
    const double limit = threshold_->getValue();
    value_ = x > limit ? 1.0f : 0.0f;
}

} // namespace zf
