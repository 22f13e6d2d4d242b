#include "graph/multiply.h"

namespace zf {

void Multiply::execute()
{
    if (!isDirty())
        return;
    if (inputs.size() >= 2) {
        // Single precision on purpose: each partial product is rounded before the next factor.
        float product = 1.0f;
        for (Operator* input : inputs)
            product = floatValueOf(input) * product;
        value_ = product;
    }
    clearDirty();
}

} // namespace zf
