#pragma once
// MathOperator: a float operator whose value is computed from other operators (floats, an
// array or a hash). Only its parameters live in the blob: unlike a plain FloatOperator node it
// has no value encoding and no link of its own, and its value starts at 0.

#include "graph/float_operator.h"

namespace zf {

class MathOperator : public FloatOperator {
public:
    int getTypeId() const override = 0;
    std::vector<BlobField> blobLayout() const override { return Operator::blobLayout(); }
    void load(BlobReader& in) override { Operator::load(in); }
    void resolveLinks(const ItemTable& items) override { Operator::resolveLinks(items); }
};

} // namespace zf
