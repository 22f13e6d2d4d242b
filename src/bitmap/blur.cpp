/*
 * Reads the parameters into one settings snapshot, takes the first input through filterSource and
 * hands both to blurImage, which writes into image_. blurImage gets one set of weights from
 * blurKernel for whichever passes it runs. The weights need not sum to 1, since each pass divides
 * by the sum of those inside its window.
 */
#include "bitmap/blur.h"

#include <cmath>

#include "math/scalar.h"

namespace zf {

Blur::Blur(int width, int height)
    : BitmapOperator(width, height),
      kernel_(addParameter<IntOperator>("kernel", blurKernelNames, "0 box, 1 tent, 2 Gaussian", {2})),
      direction_(addParameter<IntOperator>("direction", blurDirectionNames, "0 horizontal, 1 vertical, 2 both", {2})),
      wrap_(addParameter<IntOperator>("wrap", "1: the window wraps around the edges instead of stopping there")),
      radius_(addParameter<IntOperator>("radius", "pixels each side: 2r + 1 taps", {4})),
      gain_(addParameter<IntOperator>("gain", "brightness factor in sixteenths (16 keeps it)", {16})),
      scratch_(width, height)
{
}

BlurSettings Blur::readSettings()
{
    BlurSettings s;
    s.kernel = kernel_->getValue();
    s.direction = direction_->getValue();
    s.wrap = wrap_->getValue() != 0;
    // A window narrower than one tap has no weights to divide by.
    s.radius = clampInt(radius_->getValue(), 0, blurMaximumRadius);
    // Not clamped: the passes have a separate store for negative gains.
    s.gain = gain_->getValue();
    return s;
}

void Blur::execute()
{
    if (!isDirty())
        return;
    if (inputs.empty()) {
        executeBlack();
        return;
    }
    const BlurSettings settings = readSettings();
    const BitmapOperator* source = filterSource();
    if (!source)
        return;
    blurImage(source->getImage(), settings, scratch_, image_);
    clearDirty();
}

std::vector<float> blurKernel(int kernel, int radius)
{
    // The radius must not be negative, which readSettings ensures; radius 4 gives 9 taps.
    const int taps = 2 * radius + 1;
    std::vector<float> w(static_cast<std::size_t>(taps), 1.0f);
    if (kernel == BlurTent) {
        // Radius 2 gives 1, 2, 3, 2, 1.
        for (int i = 0; i < taps; ++i)
            w[i] = static_cast<float>(i < radius ? i + 1 : (i == radius ? radius + 1 : 2 * radius - i + 1));
    } else if (kernel == BlurGaussian && radius > 0) {
        // Each weight is evaluated in double and stored as a float.
        const float sigma = static_cast<float>(radius) / 3.0f;
        // The window ends at three sigma: radius 3 has sigma 1, a centre weight near 0.399 and end
        // weights near 0.0044.
        const double norm = static_cast<double>(sigma) * std::sqrt(2.0 * static_cast<double>(pi));
        for (int i = 0; i < taps; ++i) {
            const double x = i - radius;
            w[i] = static_cast<float>(std::exp(-(x * x) / (2.0 * sigma * sigma)) / norm);
        }
    }
    return w;
}

} // namespace zf
