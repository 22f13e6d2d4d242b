#include "studio/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zf {

Vector2i fitPicture(Vector2i area, Vector2i demo)
{
    if (area.x <= 0 || area.y <= 0 || demo.x <= 0 || demo.y <= 0)
        return {0, 0};
    const int divisor = std::gcd(demo.x, demo.y);
    const int across = demo.x / divisor, down = demo.y / divisor;
    // A shape of small whole numbers (16:9, 4:3, 8:5) is kept exactly, in whole steps of it.
    if (std::max(across, down) <= 64) {
        const int steps = std::min(area.x / across, area.y / down);
        return {steps * across, steps * down};
    }
    // An odd size (1366 x 768) has no small steps: the nearest pixels to its shape.
    const double scale = std::min(static_cast<double>(area.x) / demo.x, static_cast<double>(area.y) / demo.y);
    const Vector2i size{static_cast<int>(std::lround(demo.x * scale)), static_cast<int>(std::lround(demo.y * scale))};
    if (size.x <= 0 || size.y <= 0)
        return {0, 0};
    return {std::min(size.x, area.x), std::min(size.y, area.y)};
}

} // namespace zf
