#pragma once
// Merge written plainly, pixel by pixel and channel by channel with a switch per call, as the
// reference for the fast version: the tests compare the two byte for byte and the benchmark
// measures one against the other. Also the inputs both need: fixed images as bitmap inputs
// and random images from a seed.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "bitmap/bitmap_operator.h"
#include "bitmap/merge_combine.h"
#include "math/scalar.h"

namespace zf::oracle {

// Blend function `mode` of base value x and overlay value y; cA and cB matter to mode 0 only.
inline int plainMergeBlend(int mode, int x, int y, int channel, int cA, int cB, const MergeModes& m)
{
    switch (mode) {
    case 0: {
        const unsigned k = cA == 0 ? 0u : unsigned(cB * 255) / unsigned(cA);
        return int(((255u - k) * unsigned(x)) / 255u + (unsigned(y) * k * 255u) / 65025u);
    }
    case 1: return (x * y) >> 8;
    case 2: return 255 - (((255 - y) * (255 - x)) >> 8);
    case 3: return x < 128 ? (y * x) >> 7 : 255 - (((255 - y) * (255 - x)) >> 7);
    case 4: return y == 255 ? 255 : (x * 256) / (255 - y);
    case 5: return x + y;
    case 6: return x - y;
    case 7: return x & y;
    case 8: return x | y;
    case 9: return x ^ y;
    case 10: return y == 0 ? x : x % y;
    case 11: return std::min(x, y);
    case 12: return std::max(x, y);
    case 13: return std::abs(x - y);
    case 14: return x > y ? m.greaterColor[channel] : m.otherColor[channel];
    }
    return 0;
}

// One pixel of A (base) and B (overlay) through the alpha routine, with the coverage values
// kept from pixel to pixel.
struct PlainMergePixel {
    MergeModes m;
    int cA = 0, cB = 0;

    int blend(int x, int y, int channel) { return plainMergeBlend(int(m.blend), x, y, channel, cA, cB, m); }
    int clamped(int v) const { return m.clamp ? std::clamp(v, 0, 255) : v; }
    static std::uint8_t low8(int v) { return std::uint8_t(unsigned(v) & 255u); }
    // (v * w) >> 8 in 64 bits, then cut to 32 bits as the machine's product would be.
    static int weighted(int v, int w) { return std::int32_t(std::int64_t(v) * w) >> 8; }

    Rgba8 combine(Rgba8 A, Rgba8 B)
    {
        Rgba8 out = A;
        const int over = 255 - (((255 - B.a) * (255 - A.a)) >> 8);
        switch (int(m.alpha)) {
        case 0:
        case 4:
            cA = int(m.alpha) == 0 ? over : A.a;
            cB = B.a;
            for (int c = 0; c < 3; ++c)
                out[c] = low8(clamped(weighted(blend(A[c], B[c], c), B.a) + (((255 - B.a) * A[c]) >> 8)));
            out.a = low8(cA);
            break;
        case 1: // the engine gives BlendAlpha the coverage of BlendAll's alpha call
            cA = over;
            cB = B.a;
            out.a = low8(clamped(blend(A.a, B.a, 3)));
            break;
        case 2:
            cA = over;
            cB = B.a;
            out.a = low8(clamped(blend(A.a, B.a, 3)));
            cA = out.a;
            for (int c = 0; c < 3; ++c)
                out[c] = low8(clamped(blend(A[c], B[c], c)));
            break;
        case 3:
        case 5:
            cA = int(m.alpha) == 3 ? (A.a * B.a) >> 8 : B.a;
            cB = B.a;
            for (int c = 0; c < 3; ++c)
                out[c] = low8(clamped(blend(A[c], B[c], c)));
            out.a = low8(cA);
            break;
        case 6: out.a = low8(clamped((B.r * A.a) / 255)); break;
        }
        return out;
    }
};

// Where the overlay lands along one axis: (run length, base start, overlay start).
struct PlainMergeAxis {
    int run, baseStart, overlayStart;
};

inline PlainMergeAxis plainMergeAxis(int aw, int bw, int offset)
{
    long long ox = (long long)(aw - bw) / 2 + offset;
    if (ox < -bw)
        ox = -bw;
    if (ox > aw - 1)
        ox = aw - 1;
    if (ox < 0)
        return {int(std::min<long long>(ox + bw, aw)), 0, int(-ox)};
    return {ox > aw - bw ? int(aw - ox) : bw, int(ox), 0};
}

// One overlay over the base into dest, which has base's size and may be base itself.
inline void plainMergeCombine(PixelImage& dest, const PixelImage& base, const PixelImage& overlay,
                              const MergeModes& m, Vector2i offset)
{
    if (base.empty() || overlay.empty())
        return;
    const PlainMergeAxis x = plainMergeAxis(base.width(), overlay.width(), offset.x);
    const PlainMergeAxis y = plainMergeAxis(base.height(), overlay.height(), offset.y);
    PlainMergePixel combiner{m};
    for (int j = 0; j < y.run; ++j)
        for (int i = 0; i < x.run; ++i)
            dest.at(x.baseStart + i, y.baseStart + j) =
                combiner.combine(base.at(x.baseStart + i, y.baseStart + j),
                                 overlay.at(x.overlayStart + i, y.overlayStart + j));
}

// The whole merge of base images[0] and overlays images[1...].
inline PixelImage plainMerge(const std::vector<const PixelImage*>& images, const MergeModes& m, Vector2i offset)
{
    PixelImage out = *images[0];
    for (std::size_t k = 1; k < images.size(); ++k)
        plainMergeCombine(out, k == 1 ? *images[0] : out, *images[k], m, offset);
    return out;
}

// --- Inputs

// A bitmap input that holds the image it was given.
class MergeInput : public BitmapOperator {
public:
    explicit MergeInput(PixelImage image) : BitmapOperator(0, 0) { image_ = std::move(image); }
    int getTypeId() const override { return 999; }
    void fitImageSize() override {}
    void execute() override { clearDirty(); }
};

// Random bytes, half of them from the values where blend functions change behaviour (0,
// 255, 128 and their neighbours) so that every special case turns up in small images.
inline PixelImage randomMergeImage(int width, int height, unsigned seed)
{
    static const int edges[] = {0, 1, 2, 127, 128, 129, 254, 255};
    std::mt19937 rng(seed);
    PixelImage image(width, height);
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.pixels());
    for (std::size_t i = 0; i < image.pixelCount() * 4; ++i) {
        const unsigned r = rng();
        bytes[i] = std::uint8_t((r & 1) ? edges[(r >> 1) & 7] : (r >> 8) & 255);
    }
    return image;
}

} // namespace zf::oracle
