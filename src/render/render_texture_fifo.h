#pragma once
// RenderTextureFIFO: a ring of render textures holding the last ringLength captures of its
// input, one capture per execute while dirty. RenderExtractTextureFIFO reads them by age.

#include <cstdint>
#include <vector>

#include "graph/int_operator.h"
#include "render/render_operator.h"

namespace zf {

// The longest ring a project may ask for; longer ones are clamped so that a project cannot
// exhaust the GPU's memory.
inline constexpr int maxRingLength = 256;

class RenderTextureFIFO : public RenderOperator {
public:
    RenderTextureFIFO();
    int getTypeId() const override { return int(TypeId::RenderTextureFIFO); }
    // While dirty: rebuilds the ring when its length or the input's size changed, then copies
    // the input into the next slot.
    void execute() override;
    // The newest capture.
    RenderTexture* getRenderTexture() override { return slot(newest_); }
    GLuint getTexture() override;
    GLuint getDepthTexture() override { return 0; }

    int ringSize() const { return static_cast<int>(ring_.size()); }
    int newest() const { return newest_; }
    // Slot i of the ring, or nullptr outside it.
    RenderTexture* slot(int i) const;
    // Raised at every rebuild: what was read from the old ring is stale.
    std::uint32_t generation() const { return generation_; }

private:
    void rebuild(Vector2i size);
    void clearRing();
    void capture(RenderOperator& source);

    IntOperator* ringLength_;
    std::vector<PooledTexture> ring_;
    int newest_ = 0;
    int lengthCounter_ = -1; // ringLength's change counter at the last rebuild
    std::uint32_t generation_ = 0;
};

} // namespace zf
