/*
 * Reads the owner's input afresh on each call, so nothing here goes stale.
 */
#include "graph/float_adapters.h"

namespace zf {

float FloatAdapter::getValue()
{
    if (owner && static_cast<std::size_t>(componentIndex) < owner->inputs.size())
        return floatValueOf(owner->inputs[static_cast<std::size_t>(componentIndex)]);
    return 0.0f;
}

} // namespace zf
