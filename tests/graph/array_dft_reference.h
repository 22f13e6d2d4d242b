#pragma once
// A plain discrete Fourier transform in double precision: the slow, obviously correct
// spectrum that ArrayFFT is checked against (and measured against in the benchmark).

#include <cmath>
#include <numbers>
#include <vector>

#include "math/scalar.h"

namespace zf::reference {

// The window exactly as the engine defines it: the engine's pi, the angle rounded to float
// before the sine, the sine rounded to float before squaring.
inline std::vector<float> hannWindow(std::size_t n)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float angle = float(double(i) * double(pi) / double(n));
        const float s = float(std::sin(double(angle)));
        w[i] = s * s;
    }
    return w;
}

// |X_k| for k < n/2, X_k = sum over i of w_i x_i e^(-2 pi i k / n) with the true pi.
inline std::vector<double> dftMagnitudes(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    const std::vector<float> w = hannWindow(n);
    std::vector<double> out(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Reduced first so that the angle stays small and exact.
            const double angle = -2.0 * std::numbers::pi * double((i * k) % n) / double(n);
            const double v = double(w[i]) * double(x[i]);
            re += v * std::cos(angle);
            im += v * std::sin(angle);
        }
        out[k] = std::sqrt(re * re + im * im);
    }
    return out;
}

} // namespace zf::reference
