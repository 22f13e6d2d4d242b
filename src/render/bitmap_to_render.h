#pragma once
// BitmapToRender: uploads the image of its input bitmap operator as an ordinary OpenGL
// texture, again whenever the bitmap changes.

#include "graph/int_operator.h"
#include "render/gl_handles.h"
#include "render/render_operator.h"

namespace zf {

class BitmapToRender : public RenderOperator {
public:
    BitmapToRender();
    int getTypeId() const override { return int(TypeId::BitmapToRender); }
    void execute() override;
    GLuint getTexture() override { return texture_; }
    Vector2i getSize() override { return storedSize; }

private:
    void upload(const class PixelImage& image);

    IntOperator* magFilter_;
    IntOperator* useMipmaps_;
    IntOperator* minFilter_;
    GlTexture texture_; // the operator's own, not pooled
};

} // namespace zf
