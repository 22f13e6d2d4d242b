#include "graph/array_fifo.h"

#include <algorithm>

#include "graph/demo_context.h"

namespace zf {

ArrayFIFO::ArrayFIFO()
    : ArrayOperator(512), size_(addParameter<IntOperator>("size", "values kept", {16})),
      mode_(addParameter<IntOperator>("mode", "0 shifts towards index 0, newest last; 1 writes in step with other FIFOs; others record nothing"))
{
}

std::uint32_t ArrayFIFO::writeCounter() const { return context().fifoWriteCounter; }

void ArrayFIFO::execute()
{
    if (!isDirty())
        return;
    clearDirty();

    // Compared after clamping, so an out-of-range size clears the history once, not on
    // every execute.
    const std::size_t wanted = std::size_t(std::clamp(size_->getValue(), 0, maxArrayCount));
    if (wanted != array_.size())
        array_.assign(wanted, 0.0f);

    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        inputs[0]->execute();

    const int mode = mode_->getValue();
    if (mode == 0)
        shiftIn(floatValueOf(inputs[0]));
    else if (mode == 1)
        writeAtCounter(floatValueOf(inputs[0]));
}

void ArrayFIFO::shiftIn(float value)
{
    // An empty history has no last element to hold the value.
    if (array_.empty())
        return;
    std::copy(array_.begin() + 1, array_.end(), array_.begin());
    array_.back() = value;
}

void ArrayFIFO::writeAtCounter(float value)
{
    const std::uint32_t counter = ++context().fifoWriteCounter;
    // An empty ring still advances the shared counter (the write happened in order), but
    // has no slot to store into.
    if (array_.empty())
        return;
    array_[counter % array_.size()] = value;
}

} // namespace zf
