#pragma once
// ArrayInterpolationTrigger: packs its float input and its parameters into ten floats for a
// MathInterpolator: (input, selector, rangeA.xyzw, rangeB.xyzw).

#include "graph/array_operator.h"
#include "graph/basic_operator.h"
#include "graph/int_operator.h"

namespace zf {

class ArrayInterpolationTrigger : public ArrayOperator {
public:
    ArrayInterpolationTrigger();
    int getTypeId() const override { return int(TypeId::ArrayInterpolationTrigger); }
    // Always ten elements.
    void fitSize() override {}
    // Without exactly one input every element is 0.
    void execute() override;

    IntOperator& selectorParam() { return *selector_; }
    Vector4FloatOperator& rangeAParam() { return *rangeA_; }
    Vector4FloatOperator& rangeBParam() { return *rangeB_; }

private:
    IntOperator* selector_;
    Vector4FloatOperator* rangeA_;
    Vector4FloatOperator* rangeB_;
};

} // namespace zf
