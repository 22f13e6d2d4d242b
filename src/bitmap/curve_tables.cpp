/*
 * Turns each channel's exponent byte into a 256-entry power curve, computed in full up front.
 */
#include "bitmap/curve_tables.h"

#include <cmath>

namespace zf {

CurveTables buildCurveTables(Rgba8 exponents)
{
    CurveTables tables;
    for (int c = 0; c < 4; ++c) {
        float x = static_cast<float>(exponents[c] * 0.0078125);
        if (x > 1.0f)
            x = static_cast<float>(std::pow(static_cast<double>(x), 4.0 * x));
        for (int i = 0; i < 256; ++i) {
            const float f = static_cast<float>(i) / 256.0f;
            const float p = static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(x)));
            // Byte 0 gives x = 0, and pow(0, 0) is 1, so all entries become 256.
            tables[c][i] = static_cast<int>(p * 256.0f);
        }
    }
    return tables;
}

} // namespace zf
