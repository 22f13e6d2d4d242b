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
    pixels_.assign(areaOf(size), opaqueBlack);
}

void PixelImage::fill(Rgba8 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

} // namespace zf
