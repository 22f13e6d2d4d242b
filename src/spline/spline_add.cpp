/*
 * Brings the inputs up to date, samples them at the same t and adds the points in double, rounding
 * the total once.
 */
#include "spline/spline_add.h"

#include "spline/vector_sum.h"

namespace zf {

void SplineAdd::execute()
{
    if (inputs.empty() || !isDirty())
        return;
    for (Operator* input : inputs)
        input->execute();
    clearDirty();
}

Vector3 SplineAdd::evaluate(float t)
{
    execute();
    VectorSum sum;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        sum.add(sampleInput(i, t));
    return sum.rounded();
}

} // namespace zf
