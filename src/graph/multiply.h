#pragma once
// Multiply: the product of two or more float inputs.

#include "graph/math_operator.h"

namespace zf {

class Multiply : public MathOperator {
public:
    int getTypeId() const override { return int(TypeId::Multiply); }
    // With fewer than two inputs the value is kept as it was.
    void execute() override;
};

} // namespace zf
