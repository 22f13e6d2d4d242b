/*
 * Supplies the defaults of operators that yield a GPU picture: a pooled output texture, a
 * once-a-frame test and the GL state around a fullscreen quad. An effect begins a pass, draws and
 * ends the pass; the two halves push and pop the same stacks, so they must be paired.
 */
#include "render/render_operator.h"

#include "render/gl_program.h"
#include "render/render_context.h"
#include "render/render_texture_pool.h"

namespace zf {

RenderOperator* asRenderOperator(Operator* op) { return dynamic_cast<RenderOperator*>(op); }

GLuint RenderOperator::getTexture() { return output ? output->colorTexture : 0; }

GLuint RenderOperator::getDepthTexture() { return output ? output->depthTexture : 0; }

bool RenderOperator::drawnThisFrame()
{
    const RenderContext* render = RenderContext::currentOrNull();
    // With reuse off the short circuit skips the last call, which leaves the frame mark untouched.
    return render && render->reuseWithinFrame && happenedThisFrame();
}

bool RenderOperator::happenedThisFrame()
{
    const RenderContext* render = RenderContext::currentOrNull();
    if (!render || !render->drawingFrame)
        return false;
    // The first call in frame 7 stores 7 and returns false, a second returns true. FrameScope
    // counts up before drawing starts, so the first frame is 1 and the initial 0 does not pass for
    // drawn.
    if (drawnInFrame_ == render->frame)
        return true;
    drawnInFrame_ = render->frame;
    return false;
}

Vector2i RenderOperator::getSize()
{
    if (inputs.empty())
        return storedSize;
    RenderOperator* first = input<RenderOperator>(0);
    return first ? first->getSize() : Vector2i{0, 0};
}

void RenderOperator::drawToScreen()
{
    glPushAttrib(allAttributeGroups);
    // glPushAttrib does not save matrix contents, so these two are pushed by hand.
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_MODELVIEW);

    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, getTexture());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawFullscreenQuad();

    glBindTexture(GL_TEXTURE_2D, 0);
    popMatrix(GL_MODELVIEW);
    popMatrix(GL_TEXTURE);
    glPopAttrib();
}

void RenderOperator::holdOutputAtSize(Vector2i size)
{
    if (output && (output->width != size.x || output->height != size.y))
        output.release();
    if (!output)
        output = renderTexturePool().acquire(size, false);
}

void RenderOperator::beginEffectPass(Vector2i size, const EffectPassStyle& style)
{
    holdOutputAtSize(size);
    beginPassInto(*output, style);
}

void RenderOperator::endEffectPass(int unitsUsed) { endPassInto(*output, unitsUsed); }

void RenderOperator::beginPassInto(RenderTexture& target, const EffectPassStyle& style)
{
    target.bind();
    // The push follows bind, so the pop does not undo what bind set; leaving the target is left to
    // resolve.
    glPushAttrib(style.attributeMask);
    if (style.clearToOpaqueBlack)
        glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    if (!style.keepBlending)
        glDisable(GL_BLEND);
    if (style.disableDepthTest)
        glDisable(GL_DEPTH_TEST);
    // The texture matrix pushed here and popped at the end is unit 0's, and the quad's
    // coordinates go to unit 0, whatever unit the caller left active (restored on pop).
    glActiveTexture(GL_TEXTURE0);

    pushIdentity(GL_PROJECTION);
    gluOrtho2D(-1, 1, -1, 1);
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_MODELVIEW);
}

void RenderOperator::endPassInto(RenderTexture& target, int unitsUsed)
{
    glUseProgram(0);
    // Counting down ends on unit 0, whose texture matrix beginPassInto pushed, so the pop below
    // reaches the right stack: 3 units go 2, 1, 0.
    for (int unit = unitsUsed - 1; unit >= 0; --unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    popMatrix(GL_MODELVIEW);
    popMatrix(GL_TEXTURE);
    popMatrix(GL_PROJECTION);
    glPopAttrib();
    target.resolve();
}

} // namespace zf
