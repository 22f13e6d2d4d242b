#pragma once
// The seven alpha routines of Merge, each a loop over one row of the covered run. They set
// the coverage values for the Coverage blend where the routine defines them, call the blend
// function for alpha first and then for red, green and blue, and store every channel.
//
// dest may be base itself: each pixel is read whole before it is written.

#include <cstdint>

#include "bitmap/rgba8.h"
#include "math/scalar.h"

namespace zf {

struct MergeRow {
    Rgba8* dest;
    const Rgba8* base;
    const Rgba8* overlay;
    int count;
};

// A combined value is clamped when asked and then kept as its low 8 bits.
inline std::uint8_t storeChannel(int v, bool clamp)
{
    return static_cast<std::uint8_t>(clamp ? clampToByte(v) : v);
}

// (value * weight) >> 8 with the product taken modulo 2^32, as 32-bit hardware multiplies:
// the wrapped results Coverage can give would overflow a signed product.
inline int weightedShift(int value, int weight)
{
    return static_cast<int>(static_cast<std::uint32_t>(value) * static_cast<std::uint32_t>(weight)) >> 8;
}

// Alpha of B laid over A: 255 - ((255 - B.alpha) * (255 - A.alpha)) >> 8.
inline int overAlpha(int baseAlpha, int overlayAlpha)
{
    return 255 - (((255 - overlayAlpha) * (255 - baseAlpha)) >> 8);
}

// Over and OverBaseAlpha: the blended colour weighted by B's alpha plus A's colour weighted
// by the rest, each term shifted on its own.
template <bool KeepBaseAlpha, class Blend>
void overRow(MergeRow row, Blend blend, bool clamp)
{
    for (int i = 0; i < row.count; ++i) {
        const Rgba8 a = row.base[i];
        const Rgba8 b = row.overlay[i];
        const int alpha = KeepBaseAlpha ? a.a : overAlpha(a.a, b.a);
        blend.setCoverage(alpha, b.a);
        const auto colour = [&](int c) {
            return storeChannel(weightedShift(blend(a[c], b[c], c), b.a) + (((255 - b.a) * a[c]) >> 8), clamp);
        };
        row.dest[i] = Rgba8{colour(0), colour(1), colour(2), static_cast<std::uint8_t>(alpha)};
    }
}

// BlendAlpha. Coverage sees the values BlendAll gives its alpha call, so the two routines
// agree on alpha.
template <class Blend>
void blendAlphaRow(MergeRow row, Blend blend, bool clamp)
{
    for (int i = 0; i < row.count; ++i) {
        Rgba8 out = row.base[i];
        const Rgba8 b = row.overlay[i];
        blend.setCoverage(overAlpha(out.a, b.a), b.a);
        out.a = storeChannel(blend(out.a, b.a, 3), clamp);
        row.dest[i] = out;
    }
}

// BlendAll: the new alpha is computed first and becomes the coverage of the colour calls.
template <class Blend>
void blendAllRow(MergeRow row, Blend blend, bool clamp)
{
    for (int i = 0; i < row.count; ++i) {
        const Rgba8 a = row.base[i];
        const Rgba8 b = row.overlay[i];
        blend.setCoverage(overAlpha(a.a, b.a), b.a);
        const std::uint8_t alpha = storeChannel(blend(a.a, b.a, 3), clamp);
        blend.setCoverage(alpha, b.a);
        const auto colour = [&](int c) { return storeChannel(blend(a[c], b[c], c), clamp); };
        row.dest[i] = Rgba8{colour(0), colour(1), colour(2), alpha};
    }
}

// MultiplyAlpha and OverlayAlpha: blended colour, alpha as given.
template <bool OverlayAlpha, class Blend>
void blendColourRow(MergeRow row, Blend blend, bool clamp)
{
    for (int i = 0; i < row.count; ++i) {
        const Rgba8 a = row.base[i];
        const Rgba8 b = row.overlay[i];
        const int alpha = OverlayAlpha ? b.a : (a.a * b.a) >> 8;
        blend.setCoverage(alpha, b.a);
        const auto colour = [&](int c) { return storeChannel(blend(a[c], b[c], c), clamp); };
        row.dest[i] = Rgba8{colour(0), colour(1), colour(2), static_cast<std::uint8_t>(alpha)};
    }
}

// RedMask calls no blend function. The scaled alpha never leaves 0..255.
inline void redMaskRow(MergeRow row)
{
    for (int i = 0; i < row.count; ++i) {
        Rgba8 out = row.base[i];
        out.a = static_cast<std::uint8_t>((static_cast<unsigned>(row.overlay[i].r) * out.a) / 255u);
        row.dest[i] = out;
    }
}

} // namespace zf
