#include "math/noise.h"

#include <cstdint>

namespace zf {

namespace {

// All steps are 32-bit two's complement with wrap-around, hence unsigned arithmetic.
float hashToUnit(std::uint32_t n)
{
    n = (n << 13) ^ n;
    const std::uint32_t m = (n * (n * n * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    // m < 2^31, so 1 - m / 2^30 is exact in double; it is rounded once, to float.
    return static_cast<float>(1.0 - static_cast<double>(m) / 1073741824.0);
}

} // namespace

float latticeNoise1(int seed, int x)
{
    return hashToUnit(static_cast<std::uint32_t>(x) + 137u * static_cast<std::uint32_t>(seed));
}

float latticeNoise(int seed, int x, int y)
{
    return hashToUnit(static_cast<std::uint32_t>(x) + 57u * static_cast<std::uint32_t>(y) +
                      137u * static_cast<std::uint32_t>(seed));
}

} // namespace zf
