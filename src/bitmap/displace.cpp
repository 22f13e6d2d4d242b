#include "bitmap/displace.h"

#include <type_traits>
#include <vector>

#include "bitmap/parallel.h"
#include "bitmap/wrapping_math.h"
#include "math/scalar.h"

namespace zf {

Displace::Displace(int width, int height)
    : BitmapOperator(width, height),
      amount_(addParameter<Vector2IntOperator>("amount", "displacement strength across and up")),
      useGradient_(addParameter<IntOperator>("useGradient", "1: the slope of the map's red moves the pixels; 0: its red and green (128 no move)")),
      wrap_(addParameter<IntOperator>("wrap", "1: pixels moved past an edge come in from the other"))
{
}

DisplaceSettings Displace::readSettings()
{
    DisplaceSettings s;
    s.amount = amount_->get();
    s.useGradient = useGradient_->getValue() != 0;
    s.wrap = wrap_->getValue() == 1;
    return s;
}

void Displace::execute()
{
    if (!isDirty())
        return;
    if (inputs.size() < 2) {
        executeBlack();
        return;
    }
    const BitmapOperator* source = pull<BitmapOperator>(0);
    const BitmapOperator* map = pull<BitmapOperator>(1);
    fitImageSize();
    if (!source || !map || !(map->getImage().size() == image_.size())) {
        executeBlack();
        return;
    }
    displaceImage(source->getImage(), map->getImage(), readSettings(), image_);
    clearDirty();
}

namespace {

// Where a displaced coordinate lands along an axis of n pixels. The choice between wrapping
// and clamping is a template argument, made once per image rather than once per pixel.
template <bool wrap>
int place(int q, int n)
{
    return wrap ? q & (n - 1) : clampInt(q, 0, n - 1);
}

// Calls rows(wrap, firstRow, lastRow) on bands of the image with wrap as a constant.
template <class Rows>
void wrapOrClampRows(bool wrap, int width, int height, Rows rows)
{
    parallelRows(width, height, [&](int firstRow, int lastRow) {
        if (wrap)
            rows(std::true_type{}, firstRow, lastRow);
        else
            rows(std::false_type{}, firstRow, lastRow);
    });
}

// The offset of the plain mode depends on one map byte only.
std::vector<int> byteOffsets(int amount)
{
    std::vector<int> offset(256);
    for (int m = 0; m < 256; ++m)
        offset[m] = wrapMul(amount, m - 128) >> 7;
    return offset;
}

// The slope term 0.1 x (amount x difference) of the gradient mode, for every difference of
// two red bytes (index difference + 255). The product is an integer made a float; 0.1 is the
// float constant, used in double arithmetic.
std::vector<double> slopeTerms(int amount)
{
    std::vector<double> term(511);
    for (int d = -255; d <= 255; ++d)
        term[d + 255] = static_cast<double>(0.1f) * static_cast<double>(static_cast<float>(wrapMul(amount, d)));
    return term;
}

void displaceByBytes(const PixelImage& source, const PixelImage& map, const DisplaceSettings& s, PixelImage& out)
{
    const int width = source.width();
    const int height = source.height();
    const std::vector<int> offsetX = byteOffsets(s.amount.x);
    const std::vector<int> offsetY = byteOffsets(s.amount.y);
    wrapOrClampRows(s.wrap, width, height, [&](auto wrap, int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const Rgba8* m = map.row(y);
            Rgba8* target = out.row(y);
            for (int x = 0; x < width; ++x) {
                const int nx = place<wrap>(wrapAdd(offsetX[m[x].r], x), width);
                const int ny = place<wrap>(wrapAdd(offsetY[m[x].g], y), height);
                target[x] = source.at(nx, ny);
            }
        }
    });
}

void displaceBySlope(const PixelImage& source, const PixelImage& map, const DisplaceSettings& s, PixelImage& out)
{
    const int width = source.width();
    const int height = source.height();
    const std::vector<double> termX = slopeTerms(s.amount.x);
    const std::vector<double> termY = slopeTerms(s.amount.y);
    std::vector<int> left(width), right(width);
    for (int x = 0; x < width; ++x) {
        left[x] = s.wrap ? place<true>(x - 1, width) : place<false>(x - 1, width);
        right[x] = s.wrap ? place<true>(x + 1, width) : place<false>(x + 1, width);
    }
    wrapOrClampRows(s.wrap, width, height, [&](auto wrap, int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const Rgba8* m = map.row(y);
            const Rgba8* above = map.row(place<wrap>(y - 1, height));
            const Rgba8* below = map.row(place<wrap>(y + 1, height));
            Rgba8* target = out.row(y);
            for (int x = 0; x < width; ++x) {
                const double slopeX = termX[m[left[x]].r - m[right[x]].r + 255];
                const double slopeY = termY[above[x].r - below[x].r + 255];
                const int nx = place<wrap>(truncToInt(static_cast<double>(x) - slopeX), width);
                const int ny = place<wrap>(wrapSub(y, truncToInt(slopeY)), height);
                target[x] = source.at(nx, ny);
            }
        }
    });
}

} // namespace

void displaceImage(const PixelImage& source, const PixelImage& map, const DisplaceSettings& settings, PixelImage& out)
{
    if (out.empty())
        return;
    if (settings.useGradient)
        displaceBySlope(source, map, settings, out);
    else
        displaceByBytes(source, map, settings, out);
}

} // namespace zf
