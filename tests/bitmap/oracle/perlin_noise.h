/*
 * Sums octaves of interpolated lattice noise into one float per pixel, then stretches the samples
 * so that the smallest maps to the low colour and the largest to the high one. The stretch needs
 * the range of the whole image, so all samples are stored before the first pixel is written.
 */
#pragma once
// PerlinNoise computed pixel by pixel, every lattice value hashed where it is used: the
// reference the fast renderer must match byte for byte, and its benchmark baseline.

#include <vector>

#include "bitmap/perlin_noise.h"
#include "bitmap/wrapping_math.h"
#include "math/noise.h"

namespace zf::oracle {

inline float perlinInterpolatedNoise(int seed, float px, float py)
{
    // The cast truncates towards zero, so negatives step down once more: -1.25 gives cell -2 and
    // fraction 0.75. An exact -2 gives cell -3 with fraction 1, which still weights only lattice
    // point -2.
    int ix = static_cast<int>(px);
    if (px < 0)
        ix -= 1;
    float fx = px - static_cast<float>(ix);
    if (fx < 0)
        fx = -fx;
    int iy = static_cast<int>(py);
    if (py < 0)
        iy -= 1;
    float fy = py - static_cast<float>(iy);
    if (fy < 0)
        fy = -fy;
    const float c00 = latticeNoise(seed, ix, iy);
    const float c10 = latticeNoise(seed, ix + 1, iy);
    const float c01 = latticeNoise(seed, ix, iy + 1);
    const float c11 = latticeNoise(seed, ix + 1, iy + 1);
    return fy * (fx * c11 + (1 - fx) * c01) + (1 - fy) * (fx * c10 + (1 - fx) * c00);
}

// Each octave doubles the frequency and scales the amplitude by the persistence. Without octaves
// the result is 0.5 everywhere.
inline float perlinFractal(const PerlinNoiseSettings& s, const PerlinAmplitudes& a, float u, float v)
{
    float amplitude = a.first;
    float frequency = 1;
    float sum = 0;
    for (int k = 0; k < s.octaves; ++k) {
        sum += perlinInterpolatedNoise(s.seed, frequency * u, frequency * v) * amplitude;
        frequency *= 2;
        amplitude *= a.persistence;
    }
    return sum + 0.5f;
}

// Blends four copies shifted by one period, with weights that add up to 1. At u = 0 only the
// unshifted copies count, and towards u = 1 the copies at u - 1 take over, so both edges approach
// the same values.
inline float perlinSeamless(const PerlinNoiseSettings& s, const PerlinAmplitudes& a, float u, float v)
{
    return perlinFractal(s, a, u, v) * (1 - u) * (1 - v) + perlinFractal(s, a, u - 1, v) * u * (1 - v) +
           perlinFractal(s, a, u - 1, v - 1) * u * v + perlinFractal(s, a, u, v - 1) * (1 - u) * v;
}

inline void plainPerlinNoise(const PerlinNoiseSettings& s, PixelImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const PerlinAmplitudes a = perlinAmplitudes(s);
    std::vector<float> samples(image.pixelCount());
    // NaN samples fail both comparisons and leave the range alone; if all are NaN, maximum stays
    // below minimum and the low colour fills the image.
    float minimum = 1.0f;
    float maximum = 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(w);
            const float v = static_cast<float>(y) / static_cast<float>(h);
            const float sample = s.seamless ? perlinSeamless(s, a, u, v) : perlinFractal(s, a, u, v);
            samples[static_cast<std::size_t>(y) * w + x] = sample;
            if (sample > maximum)
                maximum = sample;
            if (sample < minimum)
                minimum = sample;
        }
    // No range to stretch: the whole image is the low colour.
    if (!(maximum > minimum)) {
        image.fill(s.lowColor);
        return;
    }
    const float scale = 1 / (maximum - minimum);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = (samples[i] - minimum) * scale;
        const float sr = 1 - t;
        for (int c = 0; c < 4; ++c)
            image.pixels()[i][c] = truncToByte(s.lowColor[c] * sr + s.highColor[c] * t);
    }
}

} // namespace zf::oracle
