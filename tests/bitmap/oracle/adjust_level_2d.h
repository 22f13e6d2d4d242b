#pragma once
// AdjustLevel2D computed for every channel of every pixel: the reference for the table-driven
// version and its benchmark baseline.

#include "bitmap/adjust_level_2d.h"
#include "bitmap/curve_tables.h"
#include "math/scalar.h"

namespace zf::oracle {

inline void plainAdjustLevels(const PixelImage& source, const AdjustLevelSettings& s, PixelImage& out)
{
    const CurveTables curve = buildCurveTables(s.gamma);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            for (int c = 0; c < 4; ++c) {
                const int value = source.at(x, y)[c];
                int d = s.inputHigh[c] - s.inputLow[c];
                if (d == 0)
                    d = 1;
                const int t = clampInt(((value - s.inputLow[c]) * 256) / d, 0, 255);
                const int level = s.outputLow[c] + ((s.outputHigh[c] - s.outputLow[c]) * curve[c][t]) / 256;
                out.at(x, y)[c] = static_cast<std::uint8_t>(clampToByte(level));
            }
}

} // namespace zf::oracle
