#include "bitmap/pixel_image.h"

#include <algorithm>

namespace zf {

PixelImage::PixelImage(int width, int height)
    : width_(width), height_(height), pixels_(areaOf({width, height}), transparentBlack)
{
}

void PixelImage::resize(Vector2i size)
{
    if (size.x == width_ && size.y == height_)
        return;
    width_ = size.x;
    height_ = size.y;
    // A fresh vector, not assign: a smaller image gives the larger one's memory back.
    std::vector<Rgba8>(areaOf(size), opaqueBlack).swap(pixels_);
}

void PixelImage::fill(Rgba8 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void copyRowsReversed(const Rgba8* from, Rgba8* to, int width, int height)
{
    const std::size_t rowPixels = static_cast<std::size_t>(std::max(width, 0));
    for (int y = 0; y < height; ++y)
        std::copy_n(from + static_cast<std::size_t>(y) * rowPixels, rowPixels,
                    to + static_cast<std::size_t>(height - 1 - y) * rowPixels);
}

} // namespace zf
