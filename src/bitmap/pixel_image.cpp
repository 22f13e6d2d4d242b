/*
 * Gives an image its pixel memory only once something reaches for it. Construction and resizing
 * just record a size and a blank colour, and take() later allocates the whole area in that colour.
 * An image without area counts as taken from the start, so it never allocates. Two free functions
 * reverse row order, between buffers or in place.
 */
#include "bitmap/pixel_image.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace zf {

// size() can be used here because width_ and height_ are declared, and so initialised, before
// taken_.
PixelImage::PixelImage(int width, int height) : width_(width), height_(height), taken_(areaOf(size()) == 0) {}

PixelImage::PixelImage(const PixelImage& other)
    : width_(other.width_), height_(other.height_), blank_(other.blank_), pixels_(other.pixels_),
      taken_(other.taken_.load(std::memory_order_acquire))
{
}

PixelImage::PixelImage(PixelImage&& other) noexcept
    : width_(other.width_), height_(other.height_), blank_(other.blank_), pixels_(std::move(other.pixels_)),
      taken_(other.taken_.load(std::memory_order_acquire))
{
    // The source becomes an empty image, since its old size would promise pixels that its
    // moved-out vector no longer holds.
    other.width_ = other.height_ = 0;
    other.taken_.store(true, std::memory_order_release);
}

PixelImage& PixelImage::operator=(const PixelImage& other)
{
    if (this != &other)
        *this = PixelImage(other);
    return *this;
}

PixelImage& PixelImage::operator=(PixelImage&& other) noexcept
{
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    blank_ = other.blank_;
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    taken_.store(other.taken_.load(std::memory_order_acquire), std::memory_order_release);
    other.taken_.store(true, std::memory_order_release);
    return *this;
}

void PixelImage::resize(Vector2i size)
{
    if (size.x == width_ && size.y == height_)
        return;
    width_ = size.x;
    height_ = size.y;
    blank_ = opaqueBlack;
    // The swap releases the memory, where clear() would keep the capacity that bytesHeld() counts.
    std::vector<Rgba8>().swap(pixels_);
    taken_.store(areaOf(size) == 0, std::memory_order_release);
}

void PixelImage::take() const
{
    // Rare (once per size), so one lock for every image is enough.
    static std::mutex taking;
    const std::lock_guard lock(taking);
    if (taken_.load(std::memory_order_relaxed))
        return;
    std::vector<Rgba8>(pixelCount(), blank_).swap(pixels_);
    // Stored after the vector is complete: a thread that reads true without the lock then also
    // sees the pixels.
    taken_.store(true, std::memory_order_release);
}

void PixelImage::fill(Rgba8 c)
{
    if (!taken_.load(std::memory_order_acquire)) {
        blank_ = c; // taken already filled
        take();
        return;
    }
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void copyRowsReversed(const Rgba8* from, Rgba8* to, int width, int height)
{
    const std::size_t rowPixels = static_cast<std::size_t>(std::max(width, 0));
    // With height 3, rows 0, 1, 2 land in rows 2, 1, 0. The buffers must not overlap.
    for (int y = 0; y < height; ++y)
        std::copy_n(from + static_cast<std::size_t>(y) * rowPixels, rowPixels,
                    to + static_cast<std::size_t>(height - 1 - y) * rowPixels);
}

void reverseRows(Rgba8* pixels, int width, int height)
{
    const std::size_t rowPixels = static_cast<std::size_t>(std::max(width, 0));
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<std::size_t>(top) * rowPixels,
                         pixels + static_cast<std::size_t>(top + 1) * rowPixels,
                         pixels + static_cast<std::size_t>(bottom) * rowPixels);
}

} // namespace zf
