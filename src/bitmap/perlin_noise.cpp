#include "bitmap/perlin_noise.h"

#include "math/scalar.h"

namespace zf {

PerlinNoise::PerlinNoise(int width, int height)
    : BitmapOperator(width, height),
      persistence_(addParameter<IntOperator>("persistence", "amplitude ratio between octaves in 1/255 (128 halves each octave)", {128})),
      reserved_(addParameter<IntOperator>("reserved", "read, not used")),
      octaves_(addParameter<IntOperator>("octaves", "number of octaves, each at twice the frequency of the one before", {6})),
      seed_(addParameter<IntOperator>("seed", "starts the noise: other seeds, other clouds")),
      seamless_(addParameter<IntOperator>("seamless", "1: the noise tiles (wraps at the edges)")),
      lowColor_(addParameter<ColorOperator>("lowColor", "colour of the noise's lowest values", {0, 0, 0, 255})),
      highColor_(addParameter<ColorOperator>("highColor", "colour of its highest values", {255, 255, 255, 255})),
      samples_(areaOf({width, height}))
{
}

PerlinNoiseSettings PerlinNoise::readSettings()
{
    PerlinNoiseSettings s;
    s.persistence = persistence_->getValue();
    // Read like the others so that a link or curve on it is kept up to date; it has no effect.
    reserved_->getValue();
    s.octaves = clampInt(octaves_->getValue(), 0, perlinMaximumOctaves);
    s.seed = seed_->getValue();
    s.seamless = seamless_->getValue() == 1;
    s.lowColor = Rgba8::fromArray(lowColor_->getColor());
    s.highColor = Rgba8::fromArray(highColor_->getColor());
    return s;
}

void PerlinNoise::execute()
{
    if (!isDirty())
        return;
    const PerlinNoiseSettings settings = readSettings();
    pull<BitmapOperator>(0);
    fitImageSize();
    renderPerlinNoise(settings, samples_, image_);
    clearDirty();
}

PerlinAmplitudes perlinAmplitudes(const PerlinNoiseSettings& settings)
{
    const float persistence = static_cast<float>(settings.persistence / 255.0);
    // S = 2 (1 + p + ... + p^octaves): the amplitudes 1/S, p/S, ... of the summed octaves
    // add up to one half, so that a sample plus 0.5 stays within 0..1.
    float series = 0.0f;
    float term = 1.0f;
    for (int i = 0; i <= settings.octaves; ++i) {
        series += term;
        term *= persistence;
    }
    return {persistence, 1.0f / (2.0f * series)};
}

} // namespace zf
