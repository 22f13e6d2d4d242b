#pragma once
// ArrayFFT: the magnitude spectrum of its input array (the music samples).
//
// The input is weighted by a Hann window, transformed by an in-place radix-2 FFT in single
// precision and reduced to n/2 magnitudes, unscaled: bin 0 is the windowed sum. Inputs whose
// length is not a power of two are ignored and the previous spectrum stays.

#include <vector>

#include "graph/array_operator.h"

namespace zf {

class ArrayFFT : public ArrayOperator {
public:
    ArrayFFT() : ArrayOperator(512) {}
    int getTypeId() const override { return int(TypeId::ArrayFFT); }
    // The count follows the transform, not the input.
    void fitSize() override {}
    void execute() override;

private:
    // Rebuilt only when the input length changes.
    void fitWindow(std::size_t n);

    std::vector<float> window_;
};

} // namespace zf
