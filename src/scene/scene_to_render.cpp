#include "scene/scene_to_render.h"

#include <cstdio>

#include "render/active_render_target.h"
#include "render/render_texture.h"
#include "scene/scene_normal_mapper.h"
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

// The eye-space point to the shadow map of `light`: texture coordinates in x and y, the
// depth to compare in z.
Matrix4 eyeToShadowMap(const SceneRenderContext& context, const LightShadowRecord& light)
{
    return multiply(multiply(shadowBias(), light.lightProjection), context.cameraToWorld);
}

// The lights whose shadow map was drawn.
template <class Each>
void forEachShadow(const SceneRenderContext& context, Each each)
{
    for (int i = 0; i < context.lightCount && i < maxSceneLights; ++i) {
        const LightShadowRecord& light = context.lights[static_cast<std::size_t>(i)];
        if (light.castsShadow && light.shadowTarget && glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i)))
            each(i, light);
    }
}

// Surfaces drawn without a program take the shadows through texture units 2 + i: the map with
// its depth comparison, read at eye-linear coordinates that take the eye-space point to the
// map, the result (1 lit, 0 in shadow, filtered between) multiplying the colour. The units
// are undone with the scene's attributes; the maps' comparison settings by shadowsDone.
void receiveShadows(SceneRenderContext& context)
{
    forEachShadow(context, [&](int i, const LightShadowRecord& light) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + i));
        glBindTexture(GL_TEXTURE_2D, light.shadowTarget->depthTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
        // Eye planes given under an identity modelview are taken as they are, in eye space.
        const Matrix4 planes = eyeToShadowMap(context, light);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
        const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
        for (int row = 0; row < 4; ++row) {
            const float plane[4] = {planes.m[row], planes.m[4 + row], planes.m[8 + row], planes.m[12 + row]};
            glTexGeni(coordinates[row], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGenfv(coordinates[row], GL_EYE_PLANE, plane);
            glEnable(enables[row]);
        }
        glPopMatrix();
    });
    glActiveTexture(GL_TEXTURE0);
}

// The maps are depth textures of the pool again: no comparison, nearest texels.
void shadowsDone(const SceneRenderContext& context)
{
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE2);
    forEachShadow(context, [](int, const LightShadowRecord& light) {
        glBindTexture(GL_TEXTURE_2D, light.shadowTarget->depthTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    });
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(unit));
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
    receiveShadows(context);
    root.renderNode(context);
    context.stacks.popAttributes();
    shadowsDone(context);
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
