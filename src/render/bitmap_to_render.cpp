#include "render/bitmap_to_render.h"

#include <vector>

#include "bitmap/bitmap_operator.h"

namespace zf {

BitmapToRender::BitmapToRender()
{
    magFilter_ = addParameter<IntOperator>("magFilter");
    useMipmaps_ = addParameter<IntOperator>("useMipmaps");
    minFilter_ = addParameter<IntOperator>("minFilter");
}

void BitmapToRender::execute()
{
    BitmapOperator* bitmap = pull<BitmapOperator>(0);
    if (!bitmap) {
        // Stays dirty: an input connected later is uploaded at the next execute.
        texture_.reset();
        storedSize = {0, 0};
        return;
    }
    if (isDirty())
        upload(bitmap->getImage());
    clearDirty();
}

// OpenGL's first row is the bottom one and the image's row 0 is its top, so the rows go up
// in reverse order.
void BitmapToRender::upload(const PixelImage& image)
{
    if (!texture_)
        texture_ = GlTexture::create();
    storedSize = image.size();
    const int width = image.width(), height = image.height();
    std::vector<Rgba8> flipped(image.pixelCount());
    copyRowsReversed(image.pixels(), flipped.data(), width, height);

    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter_->getValue());
    if (useMipmaps_->getValue() != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter_->getValue());
        if (!flipped.empty())
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, magFilter_->getValue());
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.empty() ? nullptr : flipped.data());
}

} // namespace zf
