#include "bitmap/external_bitmap_raw.h"

#include <cstring>
#include <string>

#include "bitmap/image_size_field.h"

namespace zf {

ExternalBitmapRAW::ExternalBitmapRAW() : BitmapOperator(defaultBitmapSize.x, defaultBitmapSize.y)
{
    image_.fill(Rgba8{255, 0, 0, 255});
}

std::vector<BlobField> ExternalBitmapRAW::blobLayout() const
{
    return {{BlobField::Int32, "width", "pixels"}, {BlobField::Int32, "height", "pixels"}, {BlobField::Pixels, "pixels", "rows of hex RGBA, top row first"}};
}

void ExternalBitmapRAW::loadField(std::size_t index, BlobReader& in)
{
    if (index == 0) {
        loadedWidth_ = readImageSide(in, "width");
        return;
    }
    if (index == 1) {
        loadedHeight_ = readImageSide(in, "height");
        return;
    }
    // Checked before anything is allocated: a size that promises more bytes than the blob
    // holds is a broken blob, not a picture.
    const std::size_t bytes = areaOf({loadedWidth_, loadedHeight_}) * sizeof(Rgba8);
    if (bytes > in.remaining())
        in.fail("a " + std::to_string(loadedWidth_) + " x " + std::to_string(loadedHeight_) + " picture needs " +
                std::to_string(bytes) + " bytes of pixels but only " + std::to_string(in.remaining()) + " are left");
    image_.resize({loadedWidth_, loadedHeight_});
    if (bytes > 0)
        std::memcpy(image_.pixels(), in.readBytes(bytes).data(), bytes);
}

void ExternalBitmapRAW::execute()
{
    if (!isDirty())
        return;
    image_.pixels(); // a picture without loaded bytes is read as its blank, transparent black
    clearDirty();
}

} // namespace zf
