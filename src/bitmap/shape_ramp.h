#pragma once
// The colour ramp shared by Radial and Gradient: 256 colours from A to B, shaped per channel
// by curve tables, and the mirrored index that repeats it back and forth.

#include <array>

#include "bitmap/curve_tables.h"
#include "bitmap/rgba8.h"

namespace zf {

using RampColours = std::array<Rgba8, 256>;

// ramp[k].c = ((255 - T_c[k]) * A.c + T_c[k] * B.c) >> 8, kept modulo 256. T can reach 256,
// so the weight of A can be -1 and the sum negative: the shift floors it.
RampColours buildRamp(const CurveTables& curve, Rgba8 a, Rgba8 b);

// Runs 0..255 while bit 8 of v is clear and 255..0 while it is set, endlessly in both
// directions (two's complement for negative v).
inline int mirroredIndex(int v) { return (v & 256) ? 255 - (v & 255) : v & 255; }

} // namespace zf
