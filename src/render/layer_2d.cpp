/*
 * Draws the texture of one input as a blended, tinted rectangle. drawToScreen() runs the input,
 * finds the destination's size, lets placeLayer() work out the rectangle as fractions of it, and
 * draws that under a projection running from -0.5 to 0.5 both ways. The GL attributes and the
 * three matrix stacks it changes are put back at the end, so the next layer starts from the state
 * this one found.
 */
#include "render/layer_2d.h"

#include "graph/demo_context.h"
#include "render/gl_names.h"
#include "render/active_render_target.h"
#include "render/gl_program.h"

namespace zf {

Layer2D::Layer2D()
{
    position_ = addParameter<Vector2FloatOperator>("position", "where the layer lands: -0.5 to 0.5 across and up the destination, (0, 0) its centre");
    pivot_ = addParameter<Vector2FloatOperator>("pivot", "the point of the layer placed at position, in layer sizes: (0.5, 0) puts its right edge there");
    size_ = addParameter<Vector2FloatOperator>("size", "fraction of the destination height (of its width with fitWidth 1); 0 draws nothing", {1, 1});
    angle_ = addParameter<FloatOperator>("angle", "turn in degrees, counter-clockwise, about position (in screen units: sheared when not square)");
    tint_ = addParameter<ColorOperator>("tint", "colour multiplied with the texture, bytes 0-255", {255, 255, 255, 255});
    // Source factors start at GL_ONE, so the tinted texture is added in at full weight unless a
    // project sets another factor.
    srcColorFactor_ = addParameter<IntOperator>("srcColorFactor", glBlendFactorNames, "GL blend factor of the layer's colour", {GL_ONE});
    srcAlphaFactor_ = addParameter<IntOperator>("srcAlphaFactor", glBlendFactorNames, "GL blend factor of the layer's alpha", {GL_ONE});
    dstColorFactor_ = addParameter<IntOperator>("dstColorFactor", glBlendFactorNames, "GL blend factor of the colour already there");
    dstAlphaFactor_ = addParameter<IntOperator>("dstAlphaFactor", glBlendFactorNames, "GL blend factor of the alpha already there");
    fitWidth_ = addParameter<IntOperator>("fitWidth", "1: size counts in destination widths and the layer may change its aspect; 0: keeps its texture's aspect", {1});
    extra_ = addParameter<IntOperator>("extra", "read, not used");
}

void Layer2D::execute()
{
    if (!inputs.empty())
        executeOperator(*inputs[0]);
}

// Without fitWidth, a 256 x 128 input on 800 x 600 at size (0.5, 0.5) has aspect 2 and base 1200,
// giving a layer of 600 x 300. Centred, it spans 0.125 to 0.875 across and 0.25 to 0.75 up. With
// pivot (0.5, 0) and position (0, 0), dx is -0.5 * 600 / 800 = -0.375, which moves it to -0.25 to
// 0.5 across: its right edge is at the centre. On false, `rect` is left as it was.
bool placeLayer(const LayerPlacement& p, LayerRect& rect)
{
    const int W = p.destination.x, H = p.destination.y;
    if (W <= 0 || H <= 0 || p.input.x <= 0 || p.input.y <= 0)
        return false;
    const float aspect = static_cast<float>(p.input.x) / static_cast<float>(p.input.y);
    // With fitWidth the input's aspect plays no part: the base is the destination's width, 800 in
    // place of 1200.
    const int base = p.fitWidth ? W : static_cast<int>(static_cast<float>(H) * aspect);
    const int layerW = static_cast<int>(static_cast<float>(base) * p.size.x);
    const int layerH = static_cast<int>(static_cast<float>(H) * p.size.y);

    rect.left = static_cast<float>((W - layerW) / 2) / static_cast<float>(W);
    rect.right = 1.0f - rect.left;
    rect.bottom = static_cast<float>((H - layerH) / 2) / static_cast<float>(H);
    rect.top = 1.0f - rect.bottom;

    const float dx = p.position.x - p.pivot.x * static_cast<float>(layerW) / static_cast<float>(W);
    const float dy = p.position.y - p.pivot.y * static_cast<float>(layerH) / static_cast<float>(H);
    rect.left += dx;
    rect.right += dx;
    rect.bottom += dy;
    rect.top += dy;
    return true;
}

void Layer2D::drawToScreen()
{
    execute();
    // The first input has been executed by now even when the count is wrong; only the drawing is
    // skipped.
    if (inputs.size() != 1)
        return;
    RenderOperator* source = input<RenderOperator>(0);
    if (!source)
        return;
    const GLuint texture = source->getTexture();

    // Drawn straight onto the screen, with no target active, the destination is the output.
    ActiveRenderTarget& slot = activeRenderTarget();
    Vector2i destination = slot.activeSize();
    if (!slot.active())
        destination = {context().width(), context().height()};
    const Vector2 position = position_->get();
    LayerRect rect;
    if (!placeLayer({destination, source->getSize(), position, pivot_->get(), size_->get(), fitWidth_->getValue() != 0},
                    rect))
        return;

    slot.bindActive();
    // The attribute stack does not hold matrix contents, which is why the matrices are pushed
    // separately below.
    glPushAttrib(allAttributeGroups);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    pushIdentity(GL_PROJECTION);
    // Acts on the projection matrix, which pushIdentity() has just left current; modelview is
    // pushed last so that the rotation below lands on it.
    gluOrtho2D(-0.5, 0.5, -0.5, 0.5);
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_MODELVIEW);
    // GL applies the last of these to a vertex first: shift position to the origin, turn, shift
    // back. With position (0.25, 0) and 90 degrees, the point (0.35, 0) goes to (0.1, 0), then (0,
    // 0.1), then (0.25, 0.1).
    glTranslatef(position.x, position.y, 0);
    glRotatef(angle_->getValue(), 0, 0, 1);
    glTranslatef(-position.x, -position.y, 0);

    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(static_cast<GLenum>(srcColorFactor_->getValue()), static_cast<GLenum>(dstColorFactor_->getValue()),
                        static_cast<GLenum>(srcAlphaFactor_->getValue()), static_cast<GLenum>(dstAlphaFactor_->getValue()));
    const std::array<std::uint8_t, 4> tint = tint_->getColor();
    glColor4f(tint[0] / 255.0f, tint[1] / 255.0f, tint[2] / 255.0f, tint[3] / 255.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    // Subtracting 0.5 takes the 0 to 1 fractions of LayerRect to the projection's range, where (0,
    // 0) is the centre.
    glVertex2f(rect.left - 0.5f, rect.bottom - 0.5f);
    glTexCoord2f(1, 0);
    glVertex2f(rect.right - 0.5f, rect.bottom - 0.5f);
    glTexCoord2f(1, 1);
    glVertex2f(rect.right - 0.5f, rect.top - 0.5f);
    glTexCoord2f(0, 1);
    glVertex2f(rect.left - 0.5f, rect.top - 0.5f);
    glEnd();

    popMatrix(GL_MODELVIEW);
    popMatrix(GL_TEXTURE);
    popMatrix(GL_PROJECTION);
    // Last, so that the caller's matrix mode replaces the modelview mode popMatrix() leaves
    // behind.
    glPopAttrib();
}

} // namespace zf
