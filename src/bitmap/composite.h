#pragma once
// Lays a generated colour over an underlying pixel with integer arithmetic on 0..255. The
// underlying pixel is the input's pixel at the same place, or transparent black without input.

#include "bitmap/rgba8.h"

namespace zf {

inline Rgba8 compositeOver(Rgba8 c, Rgba8 s)
{
    const int d = ((255 - c.a) * (255 - s.a)) >> 8;
    const int outAlpha = 255 - d;
    const int e = outAlpha == 0 ? 0 : (c.a * 255) / outAlpha;
    Rgba8 out;
    for (int ch = 0; ch < 3; ++ch)
        out[ch] = static_cast<std::uint8_t>((c[ch] * 255 * e) / 65025 + (s[ch] * (255 - e)) / 255);
    out.a = static_cast<std::uint8_t>(outAlpha);
    return out;
}

} // namespace zf
