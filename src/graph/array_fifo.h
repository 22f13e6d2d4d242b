#pragma once
// ArrayFIFO: a history of its float input, one value recorded per execute.
//
// Mode 0 shifts the history towards index 0 and appends the newest value last. Mode 1 writes
// into a ring at the position of one write counter shared by every ArrayFIFO of the project
// (its demo context),
// so FIFOs that record in step write to the same slot. Other modes record nothing.

#include <cstdint>

#include "graph/array_operator.h"
#include "graph/int_operator.h"

namespace zf {

class ArrayFIFO : public ArrayOperator {
public:
    ArrayFIFO();
    int getTypeId() const override { return int(TypeId::ArrayFIFO); }
    // The count comes from `size`, not from an input.
    void fitSize() override {}
    void execute() override;
    bool keepsState() const override { return true; }

    IntOperator& sizeParam() { return *size_; }
    IntOperator& modeParam() { return *mode_; }

    // The shared ring position of mode 1, kept by the demo context.
    std::uint32_t writeCounter() const;

private:
    void shiftIn(float value);
    void writeAtCounter(float value);

    IntOperator* size_;
    IntOperator* mode_;
};

} // namespace zf
