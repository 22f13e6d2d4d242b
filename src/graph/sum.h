#pragma once
// Sum: the sum of a run of elements of an array input, typically a band of the spectrum.

#include "graph/basic_operator.h"
#include "graph/math_operator.h"

namespace zf {

class Sum : public MathOperator {
public:
    Sum();
    int getTypeId() const override { return int(TypeId::Sum); }
    // Adds elements range.x up to range.y - 1, cut to the array's bounds. Unless there is
    // exactly one input and it is an array operator, the value is kept as it was.
    void execute() override;

private:
    Vector2IntOperator* range_; // first index, end index (exclusive)
};

} // namespace zf
