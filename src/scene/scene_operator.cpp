/*
 * Holds what scene nodes share: walking children, bringing inputs up to date, reporting a full GL
 * stack and drawing a light's shadow map. renderShadowMap() reuses the ordinary tree walk,
 * redirected into the light's depth texture, and then restores the caller's state. It does not set
 * context.pass, so the caller must have chosen the shadow pass and the light records must already
 * be filled.
 */
#include "scene/scene_operator.h"

#include <cstdio>

#include "render/render_texture.h"

namespace zf {

void SceneOperator::renderShadowMap(SceneRenderContext& context, int light)
{
    // The range test comes first because `light` then serves both as a GL enum offset and as an
    // array index.
    if (light < 0 || light >= maxSceneLights || !glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + light)))
        return;
    const LightShadowRecord& record = context.lights[static_cast<std::size_t>(light)];
    if (!record.castsShadow || !record.shadowTarget)
        return;
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        reportStackFull("attribute");
        return;
    }
    GLint previousFramebuffer = 0, viewport[4] = {};
    // The framebuffer binding is not part of GL's attribute groups, so popAttributes() would not
    // bring it back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const RenderTexture& map = *record.shadowTarget;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, map.framebuffer);
    glViewport(0, 0, map.width, map.height);

    // Depth only: no colour, light, texture, fog or blending; surfaces pushed back a little
    // so that they do not shadow themselves.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // glClear obeys the depth mask; with writes off the old depths would survive the clear below.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glClear(GL_DEPTH_BUFFER_BIT);

    // The walk starts from the world as the draw pass sees it (a Camera loads the identity in
    // this pass), seen through the light.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // Replaces the projection, while the modelview is pushed but left as it is.
    glLoadMatrixf(record.lightProjection.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    renderNode(context);
    // Nodes may leave another matrix mode selected, and each pop must hit the stack that was
    // pushed.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previousFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    context.stacks.popAttributes();
}

void SceneOperator::renderChild(std::size_t i, SceneRenderContext& context)
{
    // Inputs of another family come back as nullptr and are skipped, so renderChildren() can pass
    // every index.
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
    // One flag covers all stacks: after a report about one stack, this node stays silent about the
    // others, which keeps a per-frame condition from flooding stderr.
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
