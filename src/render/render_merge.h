#pragma once
// RenderMerge: makes its first input, a render target, the destination and draws all its other
// inputs into it, in order. Its texture is that target's, drawn at the moment it is asked for.

#include "render/render_operator.h"

namespace zf {

class RenderTarget;

class RenderMerge : public RenderOperator {
public:
    int getTypeId() const override { return int(TypeId::RenderMerge); }
    // Executes every input, in order.
    void execute() override;
    void drawToScreen() override;
    GLuint getTexture() override;

private:
    // The first input when there is something to draw into it, else nullptr.
    RenderTarget* target() const;
};

} // namespace zf
