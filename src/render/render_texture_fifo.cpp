#include "render/render_texture_fifo.h"

#include <algorithm>

#include "render/gl_program.h"
#include "render/render_texture_pool.h"

namespace zf {

RenderTextureFIFO::RenderTextureFIFO() { ringLength_ = addParameter<IntOperator>("ringLength", "captures kept, 1 to 256", {8}); }

RenderTexture* RenderTextureFIFO::slot(int i) const
{
    return i >= 0 && i < ringSize() ? ring_[static_cast<std::size_t>(i)].get() : nullptr;
}

GLuint RenderTextureFIFO::getTexture()
{
    const RenderTexture* newest = slot(newest_);
    return newest ? newest->colorTexture.get() : 0;
}

void RenderTextureFIFO::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    // One capture a frame: drawing the source can mark the FIFO changed again while it
    // captures, and a second pull in the same frame must not push the same moment twice.
    if (inputs.size() != 1 || happenedThisFrame())
        return;
    RenderOperator* source = pull<RenderOperator>(0);
    if (!source)
        return;
    const Vector2i size = source->getSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    const RenderTexture* first = slot(0);
    if (ringLength_->getChangeCounter() != lengthCounter_ ||
        (first && (first->width != size.x || first->height != size.y)))
        rebuild(size);
    capture(*source);
}

void RenderTextureFIFO::rebuild(Vector2i size)
{
    lengthCounter_ = ringLength_->getChangeCounter();
    ring_.clear(); // every entry back to the pool first, so the new ring can reuse them
    // The ring arithmetic divides by the length.
    const int length = std::clamp(ringLength_->getValue(), 1, maxRingLength);
    for (int i = 0; i < length; ++i)
        ring_.push_back(renderTexturePool().acquire(size, false));
    clearRing();
    newest_ = 0;
    ++generation_;
}

// Pool entries keep whatever their last holder drew: a new ring starts transparent black, so
// the captures not made yet show nothing rather than another effect's old pictures.
void RenderTextureFIFO::clearRing()
{
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    glClearColor(0, 0, 0, 0);
    for (const PooledTexture& entry : ring_) {
        beginPassInto(*entry, EffectPassStyle{});
        endPassInto(*entry, 0);
    }
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

void RenderTextureFIFO::capture(RenderOperator& source)
{
    newest_ = (newest_ + 1) % ringSize();
    RenderTexture& target = *ring_[static_cast<std::size_t>(newest_)];
    target.bind();
    // Not cleared first, and blended as the caller set it.
    glPushAttrib(allAttributeGroups);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glActiveTexture(GL_TEXTURE0);
    pushIdentity(GL_PROJECTION);
    gluOrtho2D(-1, 1, -1, 1);
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_MODELVIEW);
    bindTextureUnit(0, source.getTexture());
    drawFullscreenQuad();
    endPassInto(target, 1);
}

} // namespace zf
