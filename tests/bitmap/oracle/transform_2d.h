/*
 * Rotates, zooms and shifts an image by walking over the result and asking where each pixel comes
 * from in the source. The position is kept as 16.16 fixed point, wrapped into the image, and split
 * into a pixel and a fraction that blend four neighbours. The wrapping masks rely on power-of-two
 * sides.
 */
#pragma once
// Transform2D computed pixel by pixel, every product and fixed-point step where the algorithm
// states it: the reference for the fast version and its benchmark baseline.

#include <cmath>
#include <cstdint>

#include "bitmap/transform_2d.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf::oracle {

// The fraction f runs from 0 to 65535, and the shift drops the remainder: 10 and 21 at f = 32768
// give 15.
inline int plainLerp16(int a, int b, int f) { return (a * (65536 - f) + b * f) >> 16; }

inline void plainTransform2D(const PixelImage& src, const Transform2DSettings& s, PixelImage& out)
{
    const int w = src.width();
    const int h = src.height();
    // 255 units of rotation make a full turn.
    const float theta = static_cast<float>(s.rotation * 2.0 * static_cast<double>(pi) / 255.0);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
    // Zoom 256 gives scale 1, 0 gives 32 and 512 gives 1/32. The scale multiplies steps in the
    // source, so a larger zoom magnifies.
    const float scaleX = static_cast<float>(std::pow(2.0, (1.0 - s.zoom.x / 512.0) * 10.0 - 5.0));
    const float scaleY = static_cast<float>(std::pow(2.0, (1.0 - s.zoom.y / 512.0) * 10.0 - 5.0));
    // Centre and translation are in 1/256 of the side: 128 on a width of 64 is pixel 32.
    const int cx = wrapMul(s.center.x, w) / 256;
    const int cy = wrapMul(s.center.y, h) / 256;
    const int tx = wrapMul(s.translate.x, w) / 256;
    const int ty = wrapMul(s.translate.y, h) / 256;
    // Fixed-point steps in 32-bit arithmetic that wraps, read as unsigned where a position is
    // split into pixel and fraction.
    const std::uint32_t extentU = static_cast<std::uint32_t>(w) * 65536u;
    const std::uint32_t extentV = static_cast<std::uint32_t>(h) * 65536u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = wrapSub(x, cx);
            const int dy = wrapSub(y, cy);
            const float bracketU = static_cast<float>(static_cast<double>(dx) * c - static_cast<double>(dy) * sn);
            const float bracketV = static_cast<float>(static_cast<double>(dx) * sn + static_cast<double>(dy) * c);
            int u = wrapAdd(wrapMul(wrapAdd(tx, cx), 65536), truncToInt(65536.0 * scaleX * static_cast<double>(bracketU)));
            int v = wrapAdd(wrapMul(wrapAdd(ty, cy), 65536), truncToInt(65536.0 * scaleY * static_cast<double>(bracketV)));
            if (u < 0)
                u = wrapAdd(u, static_cast<int>(extentU));
            if (v < 0)
                v = wrapAdd(v, static_cast<int>(extentV));
            // At width 256, a position of -1.5 pixels becomes 254.5 after adding the extent: pixel
            // 254, fraction 32768. The mask brings positions past the far edge back in and keeps
            // the fraction bits.
            const std::uint32_t mu = static_cast<std::uint32_t>(u) & ((extentU - 1u) | 0xFFFFu);
            const std::uint32_t mv = static_cast<std::uint32_t>(v) & ((extentV - 1u) | 0xFFFFu);
            const int xi = static_cast<int>(mu >> 16);
            int fx = static_cast<int>(mu & 0xFFFFu);
            const int yi = static_cast<int>(mv >> 16);
            int fy = static_cast<int>(mv & 0xFFFFu);
            // The last column and row take no share of their neighbour, so opposite edges of the
            // image do not blend; the wrapped neighbour index below only has to be valid.
            if (xi == w - 1)
                fx = 0;
            if (yi == h - 1)
                fy = 0;
            const int xn = (xi + 1) & (w - 1);
            const int yn = (yi + 1) & (h - 1);
            for (int ch = 0; ch < 4; ++ch) {
                const int top = plainLerp16(src.at(xi, yi)[ch], src.at(xn, yi)[ch], fx);
                const int bottom = plainLerp16(src.at(xi, yn)[ch], src.at(xn, yn)[ch], fx);
                out.at(x, y)[ch] = static_cast<std::uint8_t>(plainLerp16(top, bottom, fy));
            }
        }
}

} // namespace zf::oracle
