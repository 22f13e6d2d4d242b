#pragma once
// Noise: a pseudo-random level in `range` that jumps whenever the integer part of its float
// input changes and is constant in between.

#include "graph/basic_operator.h"
#include "graph/int_operator.h"
#include "graph/math_operator.h"

namespace zf {

class Noise : public MathOperator {
public:
    Noise();
    int getTypeId() const override { return int(TypeId::Noise); }
    // Without exactly one input the value is kept as it was.
    void execute() override;

private:
    Vector2FloatOperator* range_; // low, high
    IntOperator* seed_;
};

} // namespace zf
