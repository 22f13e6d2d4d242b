#pragma once
// The ramp colour and mirrored index of Radial and Gradient, computed one pixel at a time
// for the plain versions.

#include "bitmap/curve_tables.h"
#include "bitmap/rgba8.h"
#include "math/scalar.h"

namespace zf::oracle {

inline Rgba8 rampColour(const CurveTables& t, Rgba8 a, Rgba8 b, int k)
{
    Rgba8 out;
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<std::uint8_t>(((255 - t[c][k]) * a[c] + t[c][k] * b[c]) >> 8);
    return out;
}

inline int mirrored(int v)
{
    if (v & 256)
        return 255 - (v & 255);
    return v & 255;
}

// trunc of a quotient; one without a finite result counts as 0.
inline int indexOf(double q, bool& finite)
{
    finite = std::isfinite(q);
    return finite ? truncToInt(q) : 0;
}

} // namespace zf::oracle
