#pragma once
// RenderTarget: a drawing destination, either a pooled render texture of a requested size
// (optionally multisampled) or the screen at the output resolution. It clears itself when it
// becomes the destination.

#include "graph/basic_operator.h"
#include "graph/int_operator.h"
#include "render/render_operator.h"

namespace zf {

// The largest side of a render target's texture; larger requests are clamped.
inline constexpr int maxTargetSide = 8192;

class RenderTarget : public RenderOperator {
public:
    RenderTarget();
    ~RenderTarget() override;
    int getTypeId() const override { return int(TypeId::RenderTarget); }

    // Takes the requested size and the multisampling of the held texture.
    void execute() override;
    // Becomes the active destination, binds itself and clears by its mask.
    void drawToScreen() override;
    // Invalidates itself (its consumers see new contents) and resolves its texture.
    void end() override;

    // Binds the screen with the full output viewport, or the held texture.
    void bindOutput();
    // The size drawing into it has: the output resolution on the screen, else the texture's.
    Vector2i outputSize() const;
    // Any non-zero value renders into a texture.
    bool rendersToTexture() const;

private:
    IntOperator* renderToTexture_;
    IntOperator* textureWidth_;
    IntOperator* textureHeight_;
    IntOperator* sampleCount_;
    IntOperator* filterLinear_;
    IntOperator* clearMask_;
    ColorOperator* clearColor_;
};

} // namespace zf
