#pragma once
// PixelImage: a CPU image of Rgba8 pixels, row-major without padding, row 0 at the top of the
// picture as it is finally shown.
//
// Its memory is taken when the pixels are first reached, so an image that is only sized (every
// operator of a project that is checked, compiled or not yet computed) holds none. The first to
// reach them may be several threads sharing out its rows, or readers of a picture that an
// operator left as fitted: they take it once, together, and see the blank colour.

#include <atomic>
#include <vector>

#include "bitmap/rgba8.h"
#include "math/vector.h"

namespace zf {

// The size every bitmap operator without a sized input ends at.
inline constexpr Vector2i defaultBitmapSize{512, 512};

// Width and height that hold pixels: both positive.
inline std::size_t areaOf(Vector2i size)
{
    return size.x > 0 && size.y > 0 ? static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) : 0;
}

class PixelImage {
public:
    PixelImage() = default;
    // Width x height pixels with every byte 0 (transparent black), taken when first written.
    PixelImage(int width, int height);
    PixelImage(const PixelImage& other);
    PixelImage(PixelImage&& other) noexcept;
    PixelImage& operator=(const PixelImage& other);
    PixelImage& operator=(PixelImage&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2i size() const { return {width_, height_}; }
    bool empty() const { return pixelCount() == 0; }

    // To a new size: the pixels become opaque black and the old contents, and their memory, are
    // gone. To the size it already has: nothing changes. Zero or negative areas hold no pixels.
    void resize(Vector2i size);

    Rgba8* pixels() { return written().data(); }
    const Rgba8* pixels() const { return written().data(); }
    Rgba8* row(int y) { return pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const Rgba8* row(int y) const { return pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    Rgba8& at(int x, int y) { return row(y)[x]; }
    const Rgba8& at(int x, int y) const { return row(y)[x]; }
    std::size_t pixelCount() const { return areaOf(size()); }
    // The memory its pixels hold: none until they are written, and it follows the size down.
    std::size_t bytesHeld() const { return pixels_.capacity() * sizeof(Rgba8); }

    void fill(Rgba8 c);

private:
    // The pixels, taken now if they are not yet: every one the blank colour.
    std::vector<Rgba8>& written() const
    {
        if (!taken_.load(std::memory_order_acquire))
            take();
        return pixels_;
    }
    void take() const;

    int width_ = 0;
    int height_ = 0;
    Rgba8 blank_ = transparentBlack; // what the pixels are before they are taken
    mutable std::vector<Rgba8> pixels_;
    mutable std::atomic<bool> taken_{true}; // pixels_ holds the whole area
};

// Copies `height` rows of `width` pixels from `from` to `to` in reverse order, row 0 becoming
// the last: between an image's top-first rows and OpenGL's bottom-first ones.
void copyRowsReversed(const Rgba8* from, Rgba8* to, int width, int height);
// The same within one picture, row 0 swapped with the last and so on.
void reverseRows(Rgba8* pixels, int width, int height);

} // namespace zf
