#pragma once
// Blur: a separable box, tent or Gaussian blur of the first input, horizontally, vertically or
// both, with the window either cut at the image border or wrapping around, and a gain.

#include <vector>

#include "bitmap/bitmap_operator.h"
#include "graph/int_operator.h"

namespace zf {

// A window of 2 x 4096 + 1 taps is wider than any texture; the limit keeps the kernel's
// memory and the time per pixel bounded whatever the parameter says.
inline constexpr int blurMaximumRadius = 4096;

enum BlurKernel { BlurBox = 0, BlurTent = 1, BlurGaussian = 2 };
enum BlurDirection { BlurHorizontal = 0, BlurVertical = 1, BlurBoth = 2 };
inline constexpr NamedValue blurKernelNames[] = {{"box", BlurBox}, {"tent", BlurTent}, {"gaussian", BlurGaussian}};
inline constexpr NamedValue blurDirectionNames[] = {
    {"horizontal", BlurHorizontal}, {"vertical", BlurVertical}, {"both", BlurBoth}};

// The parameters of one execute.
struct BlurSettings {
    int kernel = BlurBox;           // values other than tent and Gaussian blur with the box
    int direction = BlurBoth;       // other values run no pass
    bool wrap = false;              // the window wraps around instead of stopping at the border
    int radius = 1;                 // 0..blurMaximumRadius: 2r + 1 taps
    int gain = 16;                  // brightness factor in sixteenths
};

// The 2r + 1 weights of the kernel. A Gaussian of radius 0 would have a width of 0 and
// weights of 0/0; it is the single tap that the other kernels have at radius 0.
std::vector<float> blurKernel(int kernel, int radius);

// Blurs source into out (both of the same size); the two-pass direction goes through scratch,
// which is resized to match.
void blurImage(const PixelImage& source, const BlurSettings& settings, PixelImage& scratch, PixelImage& out);

class Blur : public BitmapOperator {
public:
    Blur(int width, int height);
    int getTypeId() const override { return int(TypeId::Blur); }
    void execute() override;

private:
    BlurSettings readSettings();

    IntOperator* kernel_;
    IntOperator* direction_;
    IntOperator* wrap_;
    IntOperator* radius_;
    IntOperator* gain_;
    // Holds the horizontal result between the two passes; kept to avoid reallocating.
    PixelImage scratch_;
};

} // namespace zf
