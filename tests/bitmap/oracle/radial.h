/*
 * Colours each pixel by its distance from a centre, measured against the radius, and composites
 * the result over the image below or over transparent black. Distance 0 gives ramp index 0 and the
 * radius gives 255; the mode chooses what is drawn inside and outside the circle.
 */
#pragma once
// The plain Radial, the reference for the fast one: distance, index and colour for every
// pixel on its own.

#include <algorithm>
#include <cmath>

#include "bitmap/composite.h"
#include "bitmap/radial.h"
#include "bitmap/wrapping_math.h"
#include "shape_ramp.h"

namespace zf::oracle {

inline void drawRadial(const RadialShape& shape, const PixelImage* under, PixelImage& out)
{
    const int w = out.width(), h = out.height();
    const CurveTables t = buildCurveTables(shape.curve);
    const double r = shape.radius;
    const int cx = parameterToPixels(shape.center.x, w), cy = parameterToPixels(shape.center.y, h);
    const Rgba8 transparent{0, 0, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = static_cast<double>(std::int64_t{x} - cx);
            const double dy = static_cast<double>(std::int64_t{y} - cy);
            const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // The circle's edge itself counts as inside.
            const bool inside = static_cast<double>(dist) <= r;
            bool finite;
            // With radius 100, distance 50 gives index 127. With radius 0 the quotient is not
            // finite and the index is 0.
            const int kIn = indexOf(dist * 255.0 / r, finite) & 255;
            Rgba8 g;
            switch (shape.mode) {
            case 0: g = inside ? rampColour(t, shape.inner, shape.outer, kIn) : transparent; break;
            case 1:
                // The ramp starts again at the edge and reaches 255 at twice the radius, where the
                // cap holds it.
                g = inside ? transparent
                           : rampColour(t, shape.inner, shape.outer, indexOf(std::min(dist - r, r) * 255.0 / r, finite) & 255);
                break;
            case 2: g = inside ? rampColour(t, shape.inner, shape.outer, kIn) : shape.outer; break;
            case 3:
                // Outside, the ramp runs back and forth: at radius 100, distance 150 gives 382,
                // mirrored to 129.
                g = rampColour(t, shape.inner, shape.outer,
                               inside ? kIn : mirrored(indexOf(dist * 255.0 / r, finite)));
                break;
            default:
                g = inside ? transparent : rampColour(t, shape.inner, shape.outer, mirrored(indexOf(dist * 255.0 / r, finite)));
                break;
            }
            out.at(x, y) = compositeOver(g, under ? under->at(x, y) : transparent);
        }
}

} // namespace zf::oracle
