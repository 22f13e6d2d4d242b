#pragma once
// Stand-ins for the math operators' tests: an array operator that simply holds the floats it
// is given, and a float operator that counts how often it is read.

#include <utility>
#include <vector>

#include "graph/array_operator.h"
#include "graph/float_operator.h"

namespace zf::mathtest {

class HeldArray : public ArrayOperator {
public:
    explicit HeldArray(std::vector<float> elements = {}) : ArrayOperator(0)
    {
        array_ = std::move(elements);
    }

    int getTypeId() const override { return int(TypeId::ArrayConstant); }
    void fitSize() override {}
    void execute() override
    {
        if (isDirty())
            clearDirty();
    }
    // Replaces the elements and lets the dependents know.
    void set(std::vector<float> elements)
    {
        array_ = std::move(elements);
        invalidate();
    }
};

class CountingFloat : public FloatOperator {
public:
    explicit CountingFloat(float x = 0.0f) { value_ = x; }
    float getValue() override
    {
        ++reads;
        return FloatOperator::getValue();
    }
    int reads = 0;
};

} // namespace zf::mathtest
