/*
 * Adds up a clipped run of array elements and keeps the total as its value.
 */
#include "graph/sum.h"

#include <algorithm>

#include "graph/array_operator.h"

namespace zf {

Sum::Sum() : range_(addParameter<Vector2IntOperator>("range", "elements x to y - 1 summed: y is the first one left out (bins of the spectrum for a band)")) {}

void Sum::execute()
{
    if (!isDirty())
        return;
    // Cleared before the early return, so a missing source also leaves the operator clean.
    clearDirty();
    ArrayOperator* source = pullOnlyInput<ArrayOperator>();
    if (!source)
        return;
    const std::vector<float>& elements = source->getArray();
    const Vector2i range = range_->get();

    // 64-bit bounds: the end may be any int and the count any size.
    const long long count = static_cast<long long>(source->getCount());
    const long long last = std::min(count, static_cast<long long>(range.y));
    float total = 0.0f;
    // With 8 elements, a range of (-2, 3) adds elements 0 to 2; an empty run gives 0.
    for (long long i = std::max(range.x, 0); i < last; ++i)
        total += elements[static_cast<std::size_t>(i)];
    value_ = total;
}

} // namespace zf
