#include "bitmap/canvas.h"

#include <algorithm>
#include <cstring>

#include "bitmap/image_size_field.h"

namespace zf {

Canvas::Canvas(int width, int height) : BitmapOperator(width, height)
{
    color_ = addParameter<ColorOperator>("color", "the colour of every pixel", {255, 255, 255, 255});
}

std::vector<BlobField> Canvas::blobLayout() const
{
    return {{BlobField::Int32, "width", "pixels, stored (no curves)", 256}, {BlobField::Int32, "height", "pixels, stored (no curves)", 256}, {BlobField::Parameter, "color"}};
}

void Canvas::loadField(std::size_t index, BlobReader& in)
{
    if (index == 0) {
        loadedWidth_ = readImageSide(in, "width");
        return;
    }
    image_.resize({loadedWidth_, readImageSide(in, "height")});
}

// One row is filled pixel by pixel and then copied, since whole-row copies are several times
// faster than storing the pixels one by one.
void fillCanvas(Rgba8 color, PixelImage& out)
{
    if (out.empty())
        return;
    std::fill(out.row(0), out.row(0) + out.width(), color);
    const std::size_t rowBytes = sizeof(Rgba8) * static_cast<std::size_t>(out.width());
    for (int y = 1; y < out.height(); ++y)
        std::memcpy(out.row(y), out.row(0), rowBytes);
}

void Canvas::execute()
{
    if (!isDirty())
        return;
    fillCanvas(Rgba8::fromArray(color_->getColor()), image_);
    clearDirty();
}

} // namespace zf
