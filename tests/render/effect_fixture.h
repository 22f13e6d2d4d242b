#pragma once
// Pictures to feed the effects: a render operator that shows a given image (nearest texels,
// clamped), and a small calculator of expected channel values.

#include <algorithm>
#include <cmath>
#include <functional>

#include "gl_fixture.h"
#include "render/gl_handles.h"
#include "render/render_operator.h"

namespace zf::test {

// Shows `image` as its texture; row 0 of the image is the texture's first (bottom) row, so
// readTexture gives the pixels back in image order.
class PictureSource : public RenderOperator {
public:
    explicit PictureSource(const PixelImage& image) { show(image); }
    int getTypeId() const override { return 997; }
    GLuint getTexture() override { return texture_; }
    Vector2i getSize() override { return size_; }

    void show(const PixelImage& image)
    {
        if (!texture_)
            texture_ = GlTexture::create();
        size_ = image.size();
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels());
        glBindTexture(GL_TEXTURE_2D, 0);
        invalidate();
    }

private:
    GlTexture texture_;
    Vector2i size_;
};

// An image whose pixel (x, y) is f(x, y).
inline PixelImage picture(int width, int height, const std::function<Rgba8(int, int)>& f)
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels()[y * width + x] = f(x, y);
    return image;
}

inline PixelImage filled(int width, int height, Rgba8 c)
{
    return picture(width, height, [c](int, int) { return c; });
}

// A channel value from 0..1 arithmetic, as an 8-bit target stores it.
inline int stored(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Whether every channel of `actual` is within `tolerance` steps of `expected`.
inline ::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 2)
{
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// The output picture of a render operator, in image order.
inline std::vector<Rgba8> pixelsOf(RenderOperator& op)
{
    const Vector2i size = op.getSize();
    return readTexture(op.getTexture(), size.x, size.y);
}

} // namespace zf::test
