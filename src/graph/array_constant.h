#pragma once
// ArrayConstant: `size` copies of `value`. The project also uses one as the buffer that
// receives the music samples (see music_handover.h); it is then kept clean so that its own
// execute never overwrites them.

#include "graph/array_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"

namespace zf {

class ArrayConstant : public ArrayOperator {
public:
    ArrayConstant();
    int getTypeId() const override { return int(TypeId::ArrayConstant); }
    // The count comes from `size`, not from an input.
    void fitSize() override {}
    void execute() override;

    IntOperator& sizeParam() { return *size_; }
    FloatOperator& valueParam() { return *value_; }

private:
    IntOperator* size_;
    FloatOperator* value_;
};

} // namespace zf
