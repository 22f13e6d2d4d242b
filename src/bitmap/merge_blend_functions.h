#pragma once
// The fifteen blend functions of Merge as small function objects, so that each alpha routine
// is compiled once per function with the blend inlined into its pixel loop.
//
// Each takes the base value x, the overlay value y (both 0..255) and the channel (0 red ..
// 3 alpha) and answers an integer that may leave 0..255; the alpha routine clamps or wraps
// it. setCoverage(cA, cB) hands over the coverage values that only Coverage reads; the
// other functions ignore them, so the compiler drops their computation.

#include <cstdint>
#include <cstdlib>

#include "bitmap/byte_division.h"
#include "bitmap/rgba8.h"

namespace zf {

struct IgnoresCoverage {
    void setCoverage(int, int) {}
};

// x and y mixed by k = cB * 255 / cA. k is an unsigned 32-bit number: where cB exceeds cA
// it passes 255, 255 - k wraps around and so does the result; those bits are kept as they
// are and left to the alpha routine. The overlay's term y * k * 255 / 65025 never wraps
// (k is at most 65025), and as 65025 = 255 * 255 it is exactly y * k / 255.
struct BlendCoverage {
    std::uint32_t k = 0;

    void setCoverage(int cA, int cB)
    {
        k = cA == 0 ? 0u : byteQuotient(static_cast<std::uint32_t>(cB) * 255u, static_cast<std::uint32_t>(cA));
    }
    int operator()(int x, int y, int) const
    {
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        return static_cast<int>(((255u - k) * ux) / 255u + (uy * k) / 255u);
    }
};

struct BlendMultiply : IgnoresCoverage {
    int operator()(int x, int y, int) const { return (x * y) >> 8; }
};

struct BlendScreen : IgnoresCoverage {
    int operator()(int x, int y, int) const { return 255 - (((255 - y) * (255 - x)) >> 8); }
};

struct BlendOverlay : IgnoresCoverage {
    int operator()(int x, int y, int) const
    {
        return x < 128 ? (y * x) >> 7 : 255 - (((255 - y) * (255 - x)) >> 7);
    }
};

// A full overlay answers 255 before the division by 255 - y could see zero.
struct BlendDodge : IgnoresCoverage {
    int operator()(int x, int y, int) const
    {
        if (y == 255)
            return 255;
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        return static_cast<int>(byteQuotient(ux * 256u, 255u - uy));
    }
};

struct BlendAdd : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x + y; }
};

struct BlendSubtract : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x - y; }
};

struct BlendAnd : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x & y; }
};

struct BlendOr : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x | y; }
};

struct BlendXor : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x ^ y; }
};

struct BlendModulo : IgnoresCoverage {
    int operator()(int x, int y, int) const
    {
        if (y == 0)
            return x;
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        return static_cast<int>(ux - uy * byteQuotient(ux, uy));
    }
};

struct BlendDarken : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x < y ? x : y; }
};

struct BlendLighten : IgnoresCoverage {
    int operator()(int x, int y, int) const { return x > y ? x : y; }
};

struct BlendDifference : IgnoresCoverage {
    int operator()(int x, int y, int) const { return std::abs(x - y); }
};

struct BlendThreshold : IgnoresCoverage {
    Rgba8 greater;
    Rgba8 other;

    int operator()(int x, int y, int channel) const { return x > y ? greater[channel] : other[channel]; }
};

} // namespace zf
