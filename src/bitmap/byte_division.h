#pragma once
// Exact quotients n / d for 0 <= n < 65536 and 1 <= d <= 255, by one multiplication.
//
// Blend functions divide by channel values inside their per-pixel loops, where a hardware
// division costs more than all the rest of their work. With m = floor(2^32 / d) + 1 we have
// m * d = 2^32 + e with 0 < e <= d, so n * m / 2^32 = n / d + n * e / (d * 2^32). The error
// term stays below 1 / d as long as n * d < 2^32, which holds for every n and d above, and
// a fraction of n / d is at most (d - 1) / d: the floor therefore never moves.

#include <array>
#include <cstdint>

namespace zf {

inline constexpr std::array<std::uint64_t, 256> byteReciprocals = [] {
    std::array<std::uint64_t, 256> m{};
    for (std::uint64_t d = 1; d < 256; ++d)
        m[d] = (std::uint64_t(1) << 32) / d + 1;
    return m;
}();

// n / d rounded down; n must be below 65536 and d in 1..255.
inline std::uint32_t byteQuotient(std::uint32_t n, std::uint32_t d)
{
    return static_cast<std::uint32_t>((n * byteReciprocals[d]) >> 32);
}

} // namespace zf
