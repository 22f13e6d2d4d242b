#pragma once
// Per-channel tone curves T[i] = (i / 256)^x * 256, with the exponent x taken from a colour:
// byte 128 is the identity, lower bytes brighten, higher bytes darken steeply.

#include <array>

#include "bitmap/rgba8.h"

namespace zf {

using CurveTable = std::array<int, 256>;
using CurveTables = std::array<CurveTable, 4>; // red, green, blue, alpha

CurveTables buildCurveTables(Rgba8 exponents);

} // namespace zf
