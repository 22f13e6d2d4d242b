#pragma once
// SceneToRender: draws its one input, a scene, into whatever destination is bound. It neither
// clears nor sets a viewport or a projection: the enclosing render target and the scene's
// camera do.

#include "render/render_operator.h"
#include "scene/scene_render_context.h"

namespace zf {

class SceneOperator;

class SceneToRender : public RenderOperator {
public:
    int getTypeId() const override { return int(TypeId::SceneToRender); }
    void execute() override;
    void drawToScreen() override;
    // The active render target's size.
    Vector2i getSize() override;
};

// The scene render pass on `root`, brought up to date first: all attributes pushed; a light walk; without lights the
// scene is lit by its emission with alpha blending; one shadow request per light; the draw
// walk; attributes popped, which also switches off every light the scene turned on.
// Returns the context as the draw walk left it.
SceneRenderContext renderScene(SceneOperator& root);

} // namespace zf
