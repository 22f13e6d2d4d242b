#pragma once
// Integer steps of the bitmap filters that parameters can push past the 32-bit range, and the
// store of a computed channel value as a byte.
//
// The arithmetic is 32-bit two's complement and wraps around, as the machine does; the signed
// types of C++ would make an overflow undefined instead. Parameters in their useful range
// never get near the wrap.

#include <cstdint>

#include "math/scalar.h"

namespace zf {

inline int wrapAdd(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
inline int wrapSub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
inline int wrapMul(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }

// A position in 1/256 of an image extent: value x extent / 256, rounded toward zero.
inline int parameterToPixels(int value, int extent) { return wrapMul(value, extent) / 256; }

// The truncated value kept as a byte (its low 8 bits). Values in 0..255 are stored as they
// are; NaN stores 0 and values beyond the int range saturate before the low bits are taken.
inline std::uint8_t truncToByte(double v) { return static_cast<std::uint8_t>(truncToInt(v)); }

} // namespace zf
