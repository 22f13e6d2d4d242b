#include "render/bitmap_to_render.h"

#include <vector>

#include "bitmap/bitmap_operator.h"
#include "render/gl_names.h"

namespace zf {

namespace {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Magnification takes only the first two filters, nearest and linear.
GLint magnification(int filter)
{
    return static_cast<GLint>(glEnumOr(NamedValues(glTextureFilterNames).first(2), filter, GL_LINEAR));
}
GLint minification(int filter) { return static_cast<GLint>(glEnumOr(glTextureFilterNames, filter, GL_LINEAR_MIPMAP_LINEAR)); }

} // namespace

BitmapToRender::BitmapToRender()
{
    magFilter_ = addParameter<IntOperator>("magFilter", glTextureFilterNames, "how the texture is magnified", {GL_LINEAR});
    useMipmaps_ = addParameter<IntOperator>("useMipmaps", "1: build mipmaps (then minFilter applies)");
    minFilter_ = addParameter<IntOperator>("minFilter", glTextureFilterNames, "how it is minified, with mipmaps", {GL_LINEAR_MIPMAP_LINEAR});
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
    const GLint magFilter = magnification(magFilter_->getValue());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    const bool mipmaps = useMipmaps_->getValue() != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? minification(minFilter_->getValue()) : magFilter);
    const void* pixels = flipped.empty() ? nullptr : flipped.data();
    // gluBuild2DMipmaps scales sides that are not powers of two before it builds the levels,
    // which then do not fit the level 0 of the real size: such bitmaps get levels made from
    // their own size instead.
    const bool scaledByGlu = !isPowerOfTwo(width) || !isPowerOfTwo(height);
    if (mipmaps && pixels && !scaledByGlu)
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps && pixels && scaledByGlu)
        glGenerateMipmapEXT(GL_TEXTURE_2D);
}

} // namespace zf
