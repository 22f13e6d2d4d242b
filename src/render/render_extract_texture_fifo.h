#pragma once
// RenderExtractTextureFIFO: one past capture of a RenderTextureFIFO (its only input), delay
// captures back from the newest. It borrows the FIFO's texture and holds none of its own.

#include <cstdint>

#include "graph/int_operator.h"
#include "render/render_operator.h"
#include "render/render_texture_fifo.h"

namespace zf {

class RenderExtractTextureFIFO : public RenderOperator {
public:
    RenderExtractTextureFIFO();
    int getTypeId() const override { return int(TypeId::RenderExtractTextureFIFO); }
    // While dirty: selects the slot delay captures back (delay clamped to the ring).
    void execute() override;
    // The selected slot, or nothing once the FIFO has rebuilt its ring since the selection
    // (the entries of the old ring may be someone else's by then).
    RenderTexture* getRenderTexture() override;
    GLuint getTexture() override;
    GLuint getDepthTexture() override { return 0; }

private:
    IntOperator* delay_;
    int slot_ = -1;
    std::uint32_t generation_ = 0;
};

} // namespace zf
