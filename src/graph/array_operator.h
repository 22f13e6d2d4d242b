#pragma once
// ArrayOperator: an operator whose result is a list of floats. Arrays are the path by which
// the music reaches the graph (see music_handover.h).

#include <cstddef>
#include <vector>

#include "graph/operator.h"

namespace zf {

// Largest element count an array operator takes from a parameter; larger requests are
// clamped so that a bad project can neither exhaust memory nor stall a frame (a spectrum of
// this many samples takes tens of milliseconds; the music's takes 2048).
inline constexpr int maxArrayCount = 1 << 20;

class ArrayOperator : public Operator {
public:
    explicit ArrayOperator(std::size_t initialCount) : array_(initialCount, 0.0f) {}

    ArrayOperator* asArray() override { return this; }
    // Refits the size first, then the ordinary invalidation.
    void invalidate() override;
    // Refits the size, clears every element, clean.
    void execute() override;

    std::size_t getCount() const { return array_.size(); }
    // The floats themselves; readers pull the operator first (execute when dirty).
    std::vector<float>& getArray() { return array_; }
    // Resize to input 0's count (512 without inputs). Concrete classes size themselves and
    // replace this with nothing.
    virtual void fitSize();

protected:
    // Resizes to a count taken from a parameter: negative counts give 0, huge ones the maximum.
    void resizeTo(int count);

    std::vector<float> array_;
};


} // namespace zf
