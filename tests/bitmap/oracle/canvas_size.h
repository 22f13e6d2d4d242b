/*
 * Lays a source image into a result whose size the caller has already set, either repeated as
 * tiles or placed once over the fill colour. Nothing is scaled: alignment only shifts the
 * coordinates. The fill covers the result before the source is read, so the two must be different
 * images.
 */
#pragma once
// The plain CanvasSize, the reference for the fast one: pixel by pixel.

#include <algorithm>

#include "bitmap/canvas_size.h"

namespace zf::oracle {

inline void layOutCanvas(const CanvasLayout& layout, const PixelImage& source, PixelImage& out)
{
    const int srcW = source.width(), srcH = source.height();
    const int dstW = out.width(), dstH = out.height();

    if (layout.tile != 0 && !source.empty()) {
        auto offset = [](int align, int s, int d) { return align == 0 ? 0 : align == 1 ? s / 2 : d % s; };
        const int offX = offset(layout.alignX, srcW, dstW);
        const int offY = offset(layout.alignY, srcH, dstH);
        // The masks stand in for a modulo, which holds only when the source sides are powers of
        // two.
        for (int y = 0; y < dstH; ++y)
            for (int x = 0; x < dstW; ++x)
                out.at(x, y) = source.pixels()[((y + offY) & (srcH - 1)) * srcW + ((x + offX) & (srcW - 1))];
        return;
    }

    for (int y = 0; y < dstH; ++y)
        for (int x = 0; x < dstW; ++x)
            out.at(x, y) = layout.fill;
    // Per axis: offsets into the result and into the source; unknown alignments as 2.
    auto place = [](int align, int s, int d, int& dOff, int& sOff) {
        // Source 64 in a result of 256: alignment 0 starts at 192, 1 at 96, 2 at 0.
        dOff = 0;
        sOff = 0;
        if (s < d) {
            if (align == 0)
                dOff = d - s;
            else if (align == 1)
                dOff = (d - s) / 2;
        } else {
            // When cropping, 256 into 64 reads from 0, 96 or 192.
            if (align == 1)
                sOff = (s - d) / 2;
            else if (align != 0)
                sOff = s - d;
        }
    };
    int dOffX, sOffX, dOffY, sOffY;
    place(layout.alignX, srcW, dstW, dOffX, sOffX);
    place(layout.alignY, srcH, dstH, dOffY, sOffY);
    for (int y = 0; y < std::min(srcH, dstH); ++y)
        for (int x = 0; x < std::min(srcW, dstW); ++x)
            out.at(dOffX + x, dOffY + y) = source.at(sOffX + x, sOffY + y);
}

} // namespace zf::oracle
