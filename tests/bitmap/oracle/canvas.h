#pragma once
// The plain Canvas, the reference for the fast one: the colour into every pixel, one at a time.

#include "bitmap/pixel_image.h"

namespace zf::oracle {

inline void fillCanvas(Rgba8 color, PixelImage& out)
{
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.at(x, y) = color;
}

} // namespace zf::oracle
