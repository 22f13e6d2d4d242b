/*
 * Selects one slot in a ring of captures and lends out that slot's texture. Executing stores the
 * slot index with the ring's generation; the getters look the texture up again on each call, so
 * execute has to come first.
 */
#include "render/render_extract_texture_fifo.h"

#include <algorithm>

namespace zf {

RenderExtractTextureFIFO::RenderExtractTextureFIFO() { delay_ = addParameter<IntOperator>("delay", "captures back, within the ring"); }

void RenderExtractTextureFIFO::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    slot_ = -1;
    RenderTextureFIFO* fifo = inputs.size() == 1 ? pull<RenderTextureFIFO>(0) : nullptr;
    if (!fifo || fifo->ringSize() == 0)
        return;
    const int size = fifo->ringSize();
    const int d = std::clamp(delay_->getValue(), 0, size - 1);
    // Adding size keeps the dividend from going negative: size 4, newest 1, delay 3 give (1 + 4 -
    // 3) % 4 = 2.
    slot_ = (fifo->newest() + size - d) % size;
    generation_ = fifo->generation();
}

RenderTexture* RenderExtractTextureFIFO::getRenderTexture()
{
    RenderTextureFIFO* fifo = input<RenderTextureFIFO>(0);
    if (!fifo || inputs.size() != 1 || fifo->generation() != generation_)
        return nullptr;
    return fifo->slot(slot_);
}

GLuint RenderExtractTextureFIFO::getTexture()
{
    const RenderTexture* selected = getRenderTexture();
    return selected ? selected->colorTexture.get() : 0;
}

} // namespace zf
