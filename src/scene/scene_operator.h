#pragma once
// SceneOperator: a node of a scene tree drawn with OpenGL's fixed function and a few GLSL
// programs. Leaves bring geometry in, inner nodes place, light and set drawing state around
// their subtree. A scene reaches the screen only through SceneToRender, which walks the tree
// with one SceneRenderContext per frame (light pass, shadow loop, draw pass).
//
// Every node leaves GL state as it found it: state is set inside attribute or matrix
// push/pop pairs. A node's children are (some of) its inputs, in input order.

#include <cstddef>

#include "graph/operator.h"
#include "scene/scene_render_context.h"

namespace zf {

class SceneOperator : public Operator {
public:
    // Brings the inputs up to date. The grouping nodes (SceneAdd, Material, DrawStyle, Fog,
    // PointLight) do no more than this; the others override it.
    void execute() override
    {
        clearDirty();
        executeDirtyInputs();
    }
    // One walk of the tree; what a node does depends on the context's pass.
    virtual void render(SceneRenderContext& context) = 0;
    // render() as a parent calls it: reported to the profiler as this node's work.
    void renderNode(SceneRenderContext& context)
    {
        const ProfileScope scope(*this);
        render(context);
    }
    // Draws the shadow map of light `light` when that light is on and its record asks for one:
    // this node's subtree walked in the shadow pass into the record's depth texture, through
    // the light's projection. Called on the root.
    void renderShadowMap(SceneRenderContext& context, int light);

protected:
    // Input i brought up to date, as a scene node; nullptr when it is of another family.
    SceneOperator* childAt(std::size_t i) { return pull<SceneOperator>(i); }
    // Brings input i up to date and renders it when it is a scene node.
    void renderChild(std::size_t i, SceneRenderContext& context);
    // Every input in order, as renderChild does.
    void renderChildren(SceneRenderContext& context);
    // Executes every dirty input, in order.
    void executeDirtyInputs();
    // Renders each child in order; in the draw pass each inside its own push of every
    // attribute group, with `apply` setting the node's state after the push. When the
    // attribute stack is full the child is rendered without the state.
    template <class Apply>
    void renderEachChildInState(SceneRenderContext& context, Apply apply)
    {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SceneOperator* child = childAt(i);
            if (!child)
                continue;
            // Drawing state is the draw pass's: the light pass draws nothing and the shadow
            // pass draws depth alone.
            const bool ownState = context.pass == ScenePass::drawPass;
            if (ownState && !context.stacks.pushAttributes(allAttributeGroups)) {
                reportStackFull("attribute");
                child->renderNode(context);
                continue;
            }
            if (ownState)
                apply();
            child->renderNode(context);
            if (ownState)
                context.stacks.popAttributes();
        }
    }
    // Says once per node on stderr that its state was left out because a GL stack was full.
    void reportStackFull(const char* stack);

private:
    bool reportedStackFull_ = false;
};

// The operator as a scene node, or nullptr.
SceneOperator* asSceneOperator(Operator* op);

} // namespace zf
