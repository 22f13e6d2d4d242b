/*
 * Draws a filled rectangle by testing each pixel against half-open pixel ranges, and composites it
 * over the image below if there is one.
 */
#pragma once
// The plain Rect, the reference for the fast one: every pixel tested against the edges.

#include "bitmap/composite.h"
#include "bitmap/rect.h"
#include "bitmap/wrapping_math.h"

namespace zf::oracle {

inline void drawRect(const RectShape& shape, const PixelImage* under, PixelImage& out)
{
    const int w = out.width(), h = out.height();
    const Rgba8 c = shape.color;
    const int x0 = parameterToPixels(shape.position.x, w);
    // The 1 is added in parameter units, before the conversion to pixels.
    const int x1 = parameterToPixels(wrapAdd(wrapAdd(shape.position.x, shape.size.x), 1), w);
    const int y0 = parameterToPixels(shape.position.y, h);
    const int y1 = parameterToPixels(wrapAdd(wrapAdd(shape.position.y, shape.size.y), 1), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x0 <= x && x < x1 && y0 <= y && y < y1;
            // Outside pixels keep the rectangle's red, green and blue with alpha 0, which shows
            // when there is no image below.
            const Rgba8 g{c.r, c.g, c.b, inside ? c.a : std::uint8_t{0}};
            out.at(x, y) = under ? compositeOver(g, under->at(x, y)) : g;
        }
}

} // namespace zf::oracle
