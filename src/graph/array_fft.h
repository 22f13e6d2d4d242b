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
    std::vector<float> window_; // rebuilt only when the input length changes
    std::vector<float> work_;   // the transform in place, kept between executes
};

// What ArrayFFT computes, for any caller: the n/2 magnitudes of the Hann-windowed transform
// of `x`, whose length must be a power of two. `window` and `work` keep their contents
// between calls (the window is made again only for another length).
void windowedMagnitudes(const std::vector<float>& x, std::vector<float>& window, std::vector<float>& work,
                        std::vector<float>& magnitudes);

} // namespace zf
