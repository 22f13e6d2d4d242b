#pragma once
// Threshold: 1 while its float input is above `threshold`, otherwise 0.

#include "graph/math_operator.h"

namespace zf {

class Threshold : public MathOperator {
public:
    Threshold();
    int getTypeId() const override { return int(TypeId::Threshold); }
    // An input equal to the threshold gives 0. Without exactly one input the value is kept.
    void execute() override;

private:
    FloatOperator* threshold_;
};

} // namespace zf
