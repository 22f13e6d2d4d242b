#pragma once
// RenderMerge: makes its first input, a render target, the destination and draws all its other
// inputs into it, in order. Its texture is that target's; it is drawn whenever the merge is
// executed, so consumers that execute it and then ask for the texture see this frame's.

#include "render/render_operator.h"

namespace zf {

class RenderTarget;

class RenderMerge : public RenderOperator {
public:
    int getTypeId() const override { return int(TypeId::RenderMerge); }
    // Executes every input, in order, then draws them into the first.
    void execute() override;
    // The same: the merge's picture goes wherever its target puts it.
    void drawToScreen() override { execute(); }
    GLuint getTexture() override;
    // The target's depth too, so a depth of field can read a merged scene's distances.
    GLuint getDepthTexture() override;

private:
    // The first input when there is something to draw into it, else nullptr.
    RenderTarget* target() const;
    void drawIntoTarget(RenderTarget& first);
};

} // namespace zf
