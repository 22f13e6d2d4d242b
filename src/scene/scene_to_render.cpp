#include "scene/scene_to_render.h"

#include <cstdio>

#include "render/active_render_target.h"
#include "scene/scene_operator.h"

namespace zf {

namespace {

// With no light in the scene, everything shows its own colour: full emission, lighting on
// (so the emission is what is drawn) and alpha blending.
void lightByEmission()
{
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, white);
    glEnable(GL_LIGHTING);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

} // namespace

SceneRenderContext renderScene(SceneOperator& root)
{
    if (root.isDirty())
        executeOperator(root);
    SceneRenderContext context;
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        std::fprintf(stderr, "zentrofalk: GL's attribute stack is full; the scene is not drawn.\n");
        return context;
    }
    context.pass = ScenePass::lightPass;
    root.renderNode(context);
    if (context.lightCount == 0)
        lightByEmission();
    context.pass = ScenePass::shadowPass;
    for (int i = 0; i < context.lightCount; ++i)
        root.renderShadowMap(context, i);
    context.pass = ScenePass::drawPass;
    root.renderNode(context);
    context.stacks.popAttributes();
    return context;
}

void SceneToRender::execute()
{
    clearDirty();
    if (inputs.size() == 1 && inputs[0]->isDirty())
        executeOperator(*inputs[0]);
}

void SceneToRender::drawToScreen()
{
    if (isDirty())
        execute();
    if (inputs.size() != 1)
        return;
    if (SceneOperator* scene = input<SceneOperator>(0))
        renderScene(*scene);
}

Vector2i SceneToRender::getSize() { return activeRenderTarget().activeSize(); }

} // namespace zf
