/*
 * Keeps an array's length in step with its source: invalidate and execute both refit through the
 * virtual fitSize before anything else.
 */
#include "graph/array_operator.h"

#include <algorithm>

namespace zf {

void ArrayOperator::invalidate()
{
    fitSize();
    Operator::invalidate();
}

void ArrayOperator::execute()
{
    fitSize();
    std::fill(array_.begin(), array_.end(), 0.0f);
    clearDirty();
}

void ArrayOperator::fitSize()
{
    // An input that is not an array gives length 0, not 512.
    ArrayOperator* source = inputs.empty() ? nullptr : inputs[0]->asArray();
    if (!inputs.empty())
        array_.resize(source ? source->getCount() : 0);
    else
        array_.resize(512);
}

void ArrayOperator::resizeTo(int count)
{
    array_.resize(static_cast<std::size_t>(std::clamp(count, 0, maxArrayCount)));
}

} // namespace zf
