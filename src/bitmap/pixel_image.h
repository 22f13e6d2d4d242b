#pragma once
// PixelImage: a CPU image of Rgba8 pixels, row-major without padding, row 0 at the top of the
// picture as it is finally shown.

#include <vector>

#include "bitmap/rgba8.h"
#include "math/vector.h"

namespace zf {

// The size every bitmap operator without a sized input ends at.
inline constexpr Vector2i defaultBitmapSize{512, 512};

class PixelImage {
public:
    PixelImage() = default;
    // Allocates width x height pixels with every byte 0 (transparent black).
    PixelImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2i size() const { return {width_, height_}; }
    bool empty() const { return pixels_.empty(); }

    // To a new size: the pixels become opaque black and the old contents, and their memory, are
    // gone. To the size it already has: nothing changes. Zero or negative areas hold no pixels.
    void resize(Vector2i size);

    Rgba8* pixels() { return pixels_.data(); }
    const Rgba8* pixels() const { return pixels_.data(); }
    Rgba8* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const Rgba8* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    Rgba8& at(int x, int y) { return row(y)[x]; }
    const Rgba8& at(int x, int y) const { return row(y)[x]; }
    std::size_t pixelCount() const { return pixels_.size(); }
    // The memory its pixels hold, which follows its size down as well as up.
    std::size_t bytesHeld() const { return pixels_.capacity() * sizeof(Rgba8); }

    void fill(Rgba8 c);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba8> pixels_;
};

// Copies `height` rows of `width` pixels from `from` to `to` in reverse order, row 0 becoming
// the last: between an image's top-first rows and OpenGL's bottom-first ones.
void copyRowsReversed(const Rgba8* from, Rgba8* to, int width, int height);

// Width and height that hold pixels: both positive.
inline std::size_t areaOf(Vector2i size)
{
    return size.x > 0 && size.y > 0 ? static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) : 0;
}

} // namespace zf
