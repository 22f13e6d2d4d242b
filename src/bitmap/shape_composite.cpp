/*
 * Precomputes the compositing rule for one fixed colour, once for each alpha the underlying pixel
 * can have.
 */
#include "bitmap/shape_composite.h"

namespace zf {

ConstantOver::ConstantOver(Rgba8 c)
{
    for (unsigned sa = 0; sa < 256; ++sa) {
        const unsigned outAlpha = 255u - (((255u - c.a) * (255u - sa)) >> 8);
        // outAlpha is never below c.a, so e stays within 0 to 255 and keep cannot wrap.
        const unsigned e = (c.a * 255u) / outAlpha;
        Entry& entry = byAlpha_[sa];
        for (int ch = 0; ch < 3; ++ch)
            entry.own[ch] = (c[ch] * 255u * e) / 65025u;
        entry.keep = 255u - e;
        entry.alpha = static_cast<std::uint8_t>(outAlpha);
    }
}

} // namespace zf
