#pragma once
// SwitchFloat: passes on the value of one of its float inputs, chosen by `selector`.

#include "graph/float_operator.h"
#include "graph/int_operator.h"

namespace zf {

class SwitchFloat : public FloatOperator {
public:
    SwitchFloat();
    int getTypeId() const override { return int(TypeId::SwitchFloat); }
    // A selector beyond the last input, or negative, picks the last input.
    void execute() override;

private:
    IntOperator* selector_;
};

} // namespace zf
