#include "bitmap/rect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bitmap/parallel.h"
#include "bitmap/shape_composite.h"
#include "bitmap/wrapping_math.h"

namespace zf {

PixelSpan rectSpan(int position, int size, int extent)
{
    return {parameterToPixels(position, extent), parameterToPixels(wrapAdd(wrapAdd(position, size), 1), extent)};
}

namespace {

// The span clipped to [0, extent); empty spans become [0, 0).
PixelSpan clip(PixelSpan s, int extent)
{
    const int begin = std::max(s.begin, 0), end = std::min(s.end, extent);
    return begin < end ? PixelSpan{begin, end} : PixelSpan{0, 0};
}

// Without an input there are only two kinds of row, one through the rectangle and one beside
// it: each is made once and copied, as whole-row copies are several times faster than storing
// the pixels one by one (and more threads would not speed them up). Laid over an input, every
// pixel is composited, and the rows are shared out.
void fillRows(const PixelSpan& xs, const PixelSpan& ys, Rgba8 inside, Rgba8 outside, PixelImage& out)
{
    const int w = out.width();
    std::vector<Rgba8> beside(static_cast<std::size_t>(w), outside);
    std::vector<Rgba8> through = beside;
    std::fill(through.begin() + xs.begin, through.begin() + xs.end, inside);
    const std::size_t rowBytes = sizeof(Rgba8) * static_cast<std::size_t>(w);
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.row(y), (y >= ys.begin && y < ys.end ? through : beside).data(), rowBytes);
}

void compositeRows(const PixelSpan& xs, const PixelSpan& ys, Rgba8 inside, Rgba8 outside, const PixelImage& under,
                   PixelImage& out)
{
    const ConstantOver overInside(inside), overOutside(outside);
    const int w = out.width();
    parallelRows(w, out.height(), [&](int firstRow, int lastRow) {
        for (int y = firstRow; y < lastRow; ++y) {
            const Rgba8* s = under.row(y);
            Rgba8* row = out.row(y);
            const bool rowInside = y >= ys.begin && y < ys.end;
            const int begin = rowInside ? xs.begin : w, end = rowInside ? xs.end : w;
            for (int x = 0; x < begin; ++x)
                row[x] = overOutside(s[x]);
            for (int x = begin; x < end; ++x)
                row[x] = overInside(s[x]);
            for (int x = end; x < w; ++x)
                row[x] = overOutside(s[x]);
        }
    });
}

} // namespace

void drawRect(const RectShape& shape, const PixelImage* under, PixelImage& out)
{
    const PixelSpan xs = clip(rectSpan(shape.position.x, shape.size.x, out.width()), out.width());
    const PixelSpan ys = clip(rectSpan(shape.position.y, shape.size.y, out.height()), out.height());
    const Rgba8 inside = shape.color;
    const Rgba8 outside{inside.r, inside.g, inside.b, 0};
    if (under)
        compositeRows(xs, ys, inside, outside, *under, out);
    else
        fillRows(xs, ys, inside, outside, out);
}

Rect::Rect(int width, int height) : BitmapOperator(width, height)
{
    position_ = addParameter<Vector2IntOperator>("position", "top-left corner, 1/256 of the image", {64, 64});
    size_ = addParameter<Vector2IntOperator>("size", "width and height, 1/256 of the image", {128, 128});
    color_ = addParameter<ColorOperator>("color", "fill colour", {255, 255, 255, 255});
}

RectShape Rect::readShape() { return {position_->get(), size_->get(), Rgba8::fromArray(color_->getColor())}; }

void Rect::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* input = pull<BitmapOperator>(0);
    fitImageSize();
    drawRect(readShape(), input ? &input->getImage() : nullptr, image_);
    clearDirty();
}

} // namespace zf
