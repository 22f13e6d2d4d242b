#include "scene/scene_operator.h"

#include <cstdio>

namespace zf {

void SceneOperator::renderShadowMap(SceneRenderContext& context, int light)
{
    if (light < 0 || light >= maxSceneLights || !glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + light)))
        return;
    const LightShadowRecord& record = context.lights[static_cast<std::size_t>(light)];
    if (!record.castsShadow || !record.shadowTarget)
        return;
    // Nothing sets a light's shadow on, so no shadow map is ever drawn.
}

void SceneOperator::renderChild(std::size_t i, SceneRenderContext& context)
{
    if (SceneOperator* child = childAt(i))
        child->renderNode(context);
}

void SceneOperator::renderChildren(SceneRenderContext& context)
{
    for (std::size_t i = 0; i < inputs.size(); ++i)
        renderChild(i, context);
}

void SceneOperator::executeDirtyInputs()
{
    for (Operator* in : inputs)
        if (in->isDirty())
            executeOperator(*in);
}

void SceneOperator::reportStackFull(const char* stack)
{
    if (reportedStackFull_)
        return;
    reportedStackFull_ = true;
    const TypeInfo* type = findType(getTypeId());
    std::fprintf(stderr,
                 "zentrofalk: the scene is nested too deeply: GL's %s stack is full, so a %s draws its subtree "
                 "without its own state.\n",
                 stack, type ? type->name : "scene node");
}

SceneOperator* asSceneOperator(Operator* op) { return dynamic_cast<SceneOperator*>(op); }

} // namespace zf
