#pragma once
// Shared numeric constants, clamps and rounding.

#include <cmath>
#include <cstdint>
#include <limits>

namespace zf {

// Comparison tolerance for positions and vectors.
inline constexpr float epsilon = 0.001f;
// The engine's half turn: the four-decimal value, deliberately not the float nearest to pi.
// Every degree-to-radian conversion and every "half turn" uses it, and results depend on it.
inline constexpr float pi = 3.1416f;
inline constexpr float halfPi = 1.5708f;

inline float clampFloat(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline int clampInt(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline int clampToByte(int x) { return x < 0 ? 0 : (x > 255 ? 255 : x); }

// Truncation toward zero that saturates instead of overflowing: NaN gives 0,
// values beyond the int range give its ends.
inline int truncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// x + 0.5 in double precision, truncated toward zero: 2.5 gives 3, -2.5 gives -2, -1.4 gives 0.
inline int roundToInt(float x) { return truncToInt(static_cast<double>(x) + 0.5); }

} // namespace zf
