/*
 * Moves pixels by amounts taken from a second image: each result pixel works out a source position
 * from the map and copies the one pixel found there. The map is read at the source's coordinates,
 * so it has to cover the same area.
 */
#pragma once
// Displace computed pixel by pixel as the algorithm reads: the reference for the fast version
// and its benchmark baseline.

#include "bitmap/displace.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf::oracle {

inline void plainDisplace(const PixelImage& src, const PixelImage& map, const DisplaceSettings& s, PixelImage& out)
{
    const int w = src.width();
    const int h = src.height();
    // Wrapping by mask needs power-of-two sides.
    auto placeX = [&](int q) { return s.wrap ? q & (w - 1) : clampInt(q, 0, w - 1); };
    auto placeY = [&](int q) { return s.wrap ? q & (h - 1) : clampInt(q, 0, h - 1); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int nx, ny;
            if (!s.useGradient) {
                const Rgba8 m = map.at(x, y);
                // A map value of 128 means no shift; amount 64 with red 255 gives 64 * 127 >> 7 =
                // 63.
                nx = wrapAdd(wrapMul(s.amount.x, m.r - 128) >> 7, x);
                ny = wrapAdd(wrapMul(s.amount.y, m.g - 128) >> 7, y);
            } else {
                const int diffX = map.at(placeX(x - 1), y).r - map.at(placeX(x + 1), y).r;
                const int diffY = map.at(x, placeY(y - 1)).r - map.at(x, placeY(y + 1)).r;
                const float productX = static_cast<float>(wrapMul(s.amount.x, diffX));
                const float productY = static_cast<float>(wrapMul(s.amount.y, diffY));
                // Here x takes part before the truncation, while y is adjusted after it: for
                // position 5 and product 3, nx is 4 but ny stays 5.
                nx = truncToInt(x - static_cast<double>(0.1f) * productX);
                ny = wrapSub(y, truncToInt(static_cast<double>(0.1f) * productY));
            }
            out.at(x, y) = src.at(placeX(nx), placeY(ny));
        }
}

} // namespace zf::oracle
