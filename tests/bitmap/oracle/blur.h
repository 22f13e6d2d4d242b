#pragma once
// Blur computed tap by tap for every output pixel, with the window cut or wrapped as each
// tap is read: the reference for the fast passes and their benchmark baseline.

#include <cmath>
#include <vector>

#include "bitmap/blur.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf::oracle {

inline std::vector<float> plainBlurKernel(int kernel, int r)
{
    std::vector<float> w(2 * r + 1);
    for (int i = 0; i <= 2 * r; ++i) {
        if (kernel == 1) {
            if (i < r)
                w[i] = static_cast<float>(i + 1);
            else if (i == r)
                w[i] = static_cast<float>(r + 1);
            else
                w[i] = static_cast<float>(2 * r - i + 1);
        } else if (kernel == 2 && r > 0) {
            const float sigma = static_cast<float>(r) / 3.0f;
            const double x = i - r;
            w[i] = static_cast<float>(std::exp(-(x * x) / (2.0 * sigma * sigma)) /
                                      (static_cast<double>(sigma) * std::sqrt(2.0 * static_cast<double>(pi))));
        } else {
            w[i] = 1; // box, unknown kernels, and the Gaussian of radius 0
        }
    }
    return w;
}

// One pass: `horizontal` runs along rows, otherwise along columns.
inline void plainBlurPass(const PixelImage& src, const std::vector<float>& w, const BlurSettings& s,
                          bool horizontal, PixelImage& out)
{
    const int r = s.radius;
    const int n = horizontal ? src.width() : src.height();
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const int p = horizontal ? x : y;
            int first = p - r;
            int k0 = 0;
            if (first < 0 && !s.wrap) {
                k0 = -first;
                first = 0;
            }
            int last = p + r;
            if (last >= n && !s.wrap)
                last = n - 1;
            float acc[4] = {0, 0, 0, 0};
            float weightSum = 0;
            for (int q = first; q <= last; ++q) {
                // A window that stops at the border reads its taps where they are; only the
                // wrap goes through the bit mask (exact for power-of-two sizes).
                const int at = s.wrap ? q & (n - 1) : q;
                const Rgba8 pixel = horizontal ? src.at(at, y) : src.at(x, at);
                const float weight = w[k0 + (q - first)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += weight * static_cast<float>(pixel[c]);
                weightSum += weight;
            }
            const float factor = (1 / weightSum) * static_cast<float>(s.gain) * 0.0625f;
            for (int c = 0; c < 4; ++c) {
                const float v = acc[c] * factor;
                out.at(x, y)[c] = v > 255 ? 255 : truncToByte(v);
            }
        }
}

inline void plainBlur(const PixelImage& source, const BlurSettings& s, PixelImage& out)
{
    const std::vector<float> w = plainBlurKernel(s.kernel, s.radius);
    if (s.direction == 0) {
        plainBlurPass(source, w, s, true, out);
    } else if (s.direction == 1) {
        plainBlurPass(source, w, s, false, out);
    } else if (s.direction == 2) {
        PixelImage between(source.width(), source.height());
        plainBlurPass(source, w, s, true, between);
        plainBlurPass(between, w, s, false, out);
    }
}

} // namespace zf::oracle
