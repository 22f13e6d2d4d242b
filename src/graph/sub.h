#pragma once
// Sub: input 0 minus input 1.

#include "graph/math_operator.h"

namespace zf {

class Sub : public MathOperator {
public:
    int getTypeId() const override { return int(TypeId::Sub); }
    // Anything but exactly two inputs gives 0.
    void execute() override;
};

} // namespace zf
