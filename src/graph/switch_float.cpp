#include "graph/switch_float.h"

namespace zf {

SwitchFloat::SwitchFloat() : selector_(addParameter<IntOperator>("selector", "which input, from 0 (past the last: the last)")) {}

void SwitchFloat::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.empty())
        return;
    // Compared as unsigned, so a negative selector is beyond the last input too.
    std::size_t k = static_cast<unsigned>(selector_->getValue());
    if (k >= inputs.size())
        k = inputs.size() - 1;
    value_ = floatValueOf(inputs[k]);
}

} // namespace zf
