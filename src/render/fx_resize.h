#pragma once
// fxResize: its input copied into a texture of the requested size by one textured quad (the
// input's own filtering scales it): down before a blur, up after it.

#include "graph/int_operator.h"
#include "render/single_input_effect.h"

namespace zf {

// The largest side fxResize makes; larger requests are clamped so that a project cannot ask
// for gigabytes.
inline constexpr int maxResizeSide = 8192;

class fxResize : public SingleInputEffect {
public:
    fxResize();
    int getTypeId() const override { return int(TypeId::fxResize); }
    // The size read at the last execute; (0, 0) before the first.
    Vector2i getSize() override { return requested_; }

private:
    void renderPass(RenderOperator& source) override;

    IntOperator* targetWidth_;
    IntOperator* targetHeight_;
    Vector2i requested_{0, 0};
};

} // namespace zf
