#pragma once
// compositeOver, the same in every bit, for the shape generators' inner loops. The rule's one
// division by a variable, by the output alpha, becomes a multiply with a reciprocal; the
// divisions by 255 and 65025 are by constants, which the compiler turns into multiplies.

#include <array>
#include <cstdint>

#include "bitmap/byte_division.h"
#include "bitmap/rgba8.h"

namespace zf {

// The output alpha is 255 - ((255 - c.a) * (255 - s.a) >> 8) >= 1, so the rule's
// "E = 0 when the output alpha is 0" never applies and the reciprocal always exists.
// (c * 255 * E) / 65025 is (c * E) / 255: 65025 is 255 * 255.
inline Rgba8 compositeOverFast(Rgba8 c, Rgba8 s)
{
    const unsigned outAlpha = 255u - (((255u - c.a) * (255u - s.a)) >> 8);
    const unsigned e = byteQuotient(c.a * 255u, outAlpha);
    const unsigned keep = 255u - e;
    Rgba8 out;
    out.r = static_cast<std::uint8_t>((c.r * e) / 255u + (s.r * keep) / 255u);
    out.g = static_cast<std::uint8_t>((c.g * e) / 255u + (s.g * keep) / 255u);
    out.b = static_cast<std::uint8_t>((c.b * e) / 255u + (s.b * keep) / 255u);
    out.a = static_cast<std::uint8_t>(outAlpha);
    return out;
}

// One fixed colour laid over many pixels: everything that depends only on the two alphas is
// looked up by the underlying pixel's alpha.
class ConstantOver {
public:
    explicit ConstantOver(Rgba8 c);

    Rgba8 operator()(Rgba8 s) const
    {
        const Entry& e = byAlpha_[s.a];
        Rgba8 out;
        out.r = static_cast<std::uint8_t>(e.own[0] + (s.r * e.keep) / 255u);
        out.g = static_cast<std::uint8_t>(e.own[1] + (s.g * e.keep) / 255u);
        out.b = static_cast<std::uint8_t>(e.own[2] + (s.b * e.keep) / 255u);
        out.a = e.alpha;
        return out;
    }

private:
    struct Entry {
        unsigned own[3]; // the colour's share of each channel
        unsigned keep;   // 255 - E, the underlying pixel's weight
        std::uint8_t alpha;
    };
    std::array<Entry, 256> byAlpha_;
};

} // namespace zf
