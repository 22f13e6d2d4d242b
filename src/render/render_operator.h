#pragma once
// RenderOperator: the base of every operator whose result is a picture on the GPU. Chains are
// pulled: a consumer executes its input, then asks it for its texture and size. An operator
// either holds an output texture from the pool or draws straight into whatever is bound.

#include "graph/operator.h"
#include "math/vector.h"
#include "render/gl.h"
#include "render/render_texture_pool.h"

namespace zf {

// How an effect pass sets up the GL around its fullscreen quad.
struct EffectPassStyle {
    GLbitfield attributeMask = effectPassAttributes;
    bool clearToOpaqueBlack = false;    // else the clear colour as currently set
    bool keepBlending = false;          // lighting is always disabled; blending unless kept
    bool disableDepthTest = false;
};

class RenderOperator : public Operator {
public:
    // Draws the operator's picture into the bound destination: by default getTexture() over
    // it, blended by its alpha. The frame loop draws a clip's root this way.
    virtual void drawToScreen();
    // Ends drawing into this operator; only a render target has anything to end.
    virtual void end() {}
    // What consumers sample, after they executed this operator. Asking draws nothing.
    virtual GLuint getTexture();
    virtual GLuint getDepthTexture();
    virtual RenderTexture* getRenderTexture() { return output.get(); }
    // The first input's size, or storedSize without inputs.
    virtual Vector2i getSize();

protected:
    // True when this operator already drew its texture in the frame being drawn (and marks it
    // drawn otherwise): a merge into a texture or an effect pulled by two consumers, or once
    // by a merge and again when a layer draws it, draws once a frame. Outside a FrameScope
    // (precalculation, tests) it is always false.
    bool drawnThisFrame();
    // The same whether reuse is on or not: for what must happen once a frame (a capture).
    bool happenedThisFrame();

    // Keeps one pool entry of exactly `size` (without depth) as the output, giving back one
    // of another size first. Effects hold theirs at their input's getSize().
    void holdOutputAtSize(Vector2i size);

    // Around the fullscreen quad of an effect: binds the output (held at `size` first),
    // pushes and sets the state, clears and sets up the three matrices for -1..1.
    void beginEffectPass(Vector2i size, const EffectPassStyle& style);
    // Unbinds the program and the textures of units 0 .. unitsUsed - 1, pops what begin
    // pushed and resolves the output, which binds the active render target again.
    void endEffectPass(int unitsUsed);
    // The same passes into another texture (a blur's intermediate).
    static void beginPassInto(RenderTexture& target, const EffectPassStyle& style);
    static void endPassInto(RenderTexture& target, int unitsUsed);

    PooledTexture output; // given back when the operator goes or its size changes
    Vector2i storedSize{0, 0};

private:
    std::uint64_t drawnInFrame_ = 0;
};

// The operator as a render operator, or nullptr when it is of another family.
RenderOperator* asRenderOperator(Operator* op);

} // namespace zf
