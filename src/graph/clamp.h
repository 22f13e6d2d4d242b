#pragma once
// Clamp: its float input limited to [min, max].

#include "graph/math_operator.h"

namespace zf {

class Clamp : public MathOperator {
public:
    Clamp();
    int getTypeId() const override { return int(TypeId::Clamp); }
    // Without exactly one input the value is `min`. The lower bound is tested first, so with
    // min > max an input below min gives min and any other input gives max.
    void execute() override;

private:
    FloatOperator* min_;
    FloatOperator* max_;
};

} // namespace zf
