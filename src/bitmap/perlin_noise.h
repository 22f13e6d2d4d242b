#pragma once
// PerlinNoise: fractal value noise. Octaves of a hashed integer lattice, interpolated
// bilinearly and summed with falling amplitudes, optionally blended into a tiling texture,
// then stretched to its full range and mapped onto a ramp from lowColor to highColor.
// A first input only sets the size; its pixels are not used.

#include <vector>

#include "bitmap/bitmap_operator.h"
#include "bitmap/rgba8.h"
#include "graph/basic_operator.h"
#include "graph/int_operator.h"

namespace zf {

// Octave k spans 2^k lattice cells across the image; beyond 31 octaves the cell indices
// would leave the 32-bit range, so more are not summed.
inline constexpr int perlinMaximumOctaves = 31;

// The parameters of one execute.
struct PerlinNoiseSettings {
    int persistence = 128; // amplitude ratio between octaves, in 1/255
    int octaves = 8;       // 0..perlinMaximumOctaves
    int seed = 0;
    bool seamless = false;
    Rgba8 lowColor{0, 0, 0, 255};
    Rgba8 highColor{255, 255, 255, 255};
};

// The amplitude ratio and the first octave's amplitude, which make the octaves' amplitudes
// add up to one half.
struct PerlinAmplitudes {
    float persistence;
    float first;
};
PerlinAmplitudes perlinAmplitudes(const PerlinNoiseSettings& settings);

// Computes one sample per pixel of `image` into `samples` (resized when the pixel count
// differs), then colours the image. When all samples are equal (no octaves, a single pixel)
// there is no range to stretch and every pixel gets lowColor.
void renderPerlinNoise(const PerlinNoiseSettings& settings, std::vector<float>& samples, PixelImage& image);

class PerlinNoise : public BitmapOperator {
public:
    PerlinNoise(int width, int height);
    int getTypeId() const override { return int(TypeId::PerlinNoise); }
    void execute() override;

private:
    PerlinNoiseSettings readSettings();

    IntOperator* persistence_;
    IntOperator* reserved_;
    IntOperator* octaves_;
    IntOperator* seed_;
    IntOperator* seamless_;
    ColorOperator* lowColor_;
    ColorOperator* highColor_;
    // One sample per pixel, kept between executes so that it is reallocated only when the
    // pixel count changes.
    std::vector<float> samples_;
};

} // namespace zf
