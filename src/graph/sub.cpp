#include "graph/sub.h"

namespace zf {

void Sub::execute()
{
    if (!isDirty())
        return;
    value_ = 0.0f;
    if (inputs.size() == 2) {
        // Two statements, so that input 0 is always read before input 1.
        const double a = floatValueOf(inputs[0]);
        const double b = floatValueOf(inputs[1]);
        value_ = static_cast<float>(a - b);
    }
    clearDirty();
}

} // namespace zf
