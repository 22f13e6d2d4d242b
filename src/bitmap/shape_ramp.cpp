/*
 * Blends two colours into a 256-entry ramp, channel by channel.
 */
#include "bitmap/shape_ramp.h"

#include <cstdint>

namespace zf {

RampColours buildRamp(const CurveTables& curve, Rgba8 a, Rgba8 b)
{
    RampColours ramp;
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 4; ++c) {
            const int t = curve[c][k];
            // With t = 256, a = 255 and b = 0 the sum is -255, which shifts to -1 and is stored as
            // 255.
            ramp[k][c] = static_cast<std::uint8_t>(((255 - t) * a[c] + t * b[c]) >> 8);
        }
    return ramp;
}

} // namespace zf
