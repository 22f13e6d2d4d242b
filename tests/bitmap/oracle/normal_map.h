#pragma once
// NormalMap computed pixel by pixel with the neighbours wrapped as the algorithm reads: the
// reference for the fast version and its benchmark baseline.

#include "bitmap/normal_map.h"
#include "bitmap/wrapping_math.h"
#include "math/vector.h"

namespace zf::oracle {

inline void plainNormalMap(const PixelImage& heights, float strength, PixelImage& out)
{
    const int w = heights.width();
    const int h = heights.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int height = heights.at(x, y).r;
            if (strength == 0) {
                out.at(x, y) = Rgba8{128, 128, 255, static_cast<std::uint8_t>(height)};
                continue;
            }
            const float z = 256.0f / strength;
            // Without a second pixel along an axis there is no slope along it.
            const int dx = w < 2 ? 0 : heights.at(x % (w - 1), y).r - heights.at((x + 1) % (w - 1), y).r;
            const int dy = h < 2 ? 0 : heights.at(x, (y + 1) % (h - 1)).r - heights.at(x, y % (h - 1)).r;
            Vector3 n{static_cast<float>(dx), static_cast<float>(dy), z};
            normalizeInPlace(n);
            if (z < 0)
                n = Vector3{-n.x, -n.y, -n.z};
            out.at(x, y) = Rgba8{truncToByte(n.x * 127.0 + 128.0), truncToByte(n.y * 127.0 + 128.0),
                                 truncToByte(n.z * 127.0 + 128.0), static_cast<std::uint8_t>(height)};
        }
}

} // namespace zf::oracle
