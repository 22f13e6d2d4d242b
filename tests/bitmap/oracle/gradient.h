/*
 * Colours each pixel by its projection onto the line from start to end point, then composites it
 * over the image below, or over transparent black if there is none. The projection becomes a ramp
 * index, the mode decides what happens to indices outside 0 to 255, and the curve tables turn the
 * index into a colour.
 */
#pragma once
// The plain Gradient, the reference for the fast one: projection, index and colour for every
// pixel on its own.

#include <algorithm>
#include <cmath>

#include "bitmap/composite.h"
#include "bitmap/gradient.h"
#include "bitmap/wrapping_math.h"
#include "shape_ramp.h"

namespace zf::oracle {

inline void drawGradient(const GradientShape& shape, const PixelImage* under, PixelImage& out)
{
    const int w = out.width(), h = out.height();
    const CurveTables t = buildCurveTables(shape.curve);
    const std::int64_t x1 = parameterToPixels(shape.startPoint.x, w), y1 = parameterToPixels(shape.startPoint.y, h);
    const std::int64_t x2 = parameterToPixels(shape.endPoint.x, w), y2 = parameterToPixels(shape.endPoint.y, h);
    const double ex = static_cast<double>(x2 - x1), ey = static_cast<double>(y2 - y1);
    const float len = std::sqrt(static_cast<float>(ex * ex + ey * ey));
    const Rgba8 transparent{0, 0, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dot = static_cast<double>(x - x1) * ex + static_cast<double>(y - y1) * ey;
            const float p = static_cast<float>(dot / len);
            bool finite;
            const int v = indexOf(p * 255.0 / len, finite);
            int k;
            bool clamped = false;
            if (shape.mode == 3) {
                k = mirrored(v);
            } else {
                if (!finite || v < 0) {
                    k = 0;
                    clamped = true;
                } else if (v > 255) {
                    k = 255;
                    clamped = true;
                } else {
                    k = v;
                }
                // Folds the ramp about its middle: 0 and 255 both give 255, while 127 and 128 give
                // 1.
                if (shape.mode == 1)
                    k = 255 - 2 * std::min(k, 255 - k);
            }
            Rgba8 g = rampColour(t, shape.startColor, shape.endColor, k);
            // Beyond the ends these two modes turn transparent; mode 2 goes on with the end
            // colour.
            if (clamped && (shape.mode == 0 || shape.mode == 1))
                g.a = 0;
            out.at(x, y) = compositeOver(g, under ? under->at(x, y) : transparent);
        }
}

} // namespace zf::oracle
