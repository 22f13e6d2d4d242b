/*
 * Keeps one integer, loaded as a constant or taken from a single float input, and refreshes it
 * when getValue() is called on a dirty node.
 */
#include "graph/int_operator.h"

#include "graph/float_operator.h"
#include "math/scalar.h"
#include "graph/blob_reader.h"

namespace zf {

void IntOperator::execute()
{
    if (!isDirty())
        return;
    // Adding 0.5 before truncating rounds positive values to the nearest integer: 2.4 gives 2, 2.5
    // gives 3.
    if (inputs.size() == 1)
        value_ = truncToInt(static_cast<double>(floatValueOf(inputs[0])) + 0.5);
    clearDirty();
}

void IntOperator::load(BlobReader& in)
{
    Operator* self = this;
    if (readParameterSource(in, source_, {&self, 1}) == ModeConstant)
        setValue(in.readInt32());
}

void IntOperator::resolveLinks(const ItemTable& items)
{
    resolveFloatLink(*this, source_, items);
    Operator::resolveLinks(items);
}

int IntOperator::getValue()
{
    execute();
    return value_;
}

void IntOperator::setValue(int n)
{
    value_ = n;
    invalidate();
}

} // namespace zf
