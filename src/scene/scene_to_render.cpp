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

// The lights that drew a shadow map this frame: a light fills its record only when it took a
// GL light, so the record alone tells (after the scene's attributes are popped too).
template <class Each>
void forEachShadow(const SceneRenderContext& context, Each each)
{
    for (int i = 0; i < context.lightCount && i < maxSceneLights; ++i) {
        const LightShadowRecord& light = context.lights[static_cast<std::size_t>(i)];
        if (light.castsShadow && light.shadowTarget)
            each(light);
    }
}

bool castsAnyShadow(const SceneRenderContext& context)
{
    bool any = false;
    forEachShadow(context, [&](const LightShadowRecord&) { any = true; });
    return any;
}

// What a fixed-function surface keeps of its colour in a shadow: the light the shadow takes
// away cannot be told from the others' there, so some of all of it stays.
constexpr float shadowKeeps = 0.25f;

// Eye-linear texture coordinates on the active unit that take the eye-space point by `m`;
// planes given under an identity modelview are taken as they are, in eye space.
void generateCoordinates(const Matrix4& m)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (int row = 0; row < 4; ++row) {
        const float plane[4] = {m.m[row], m.m[4 + row], m.m[8 + row], m.m[12 + row]};
        glTexGeni(coordinates[row], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coordinates[row], GL_EYE_PLANE, plane);
        glEnable(enables[row]);
    }
    glPopMatrix();
}

// The active unit reads `map` with its depth comparison: 1 lit, 0 in shadow, filtered between.
void bindShadowMap(const RenderTexture& map)
{
    glBindTexture(GL_TEXTURE_2D, map.depthTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
}

void setCombineSource(GLenum source, GLenum operand, GLenum from, GLenum as)
{
    glTexEnvi(GL_TEXTURE_ENV, source, static_cast<GLint>(from));
    glTexEnvi(GL_TEXTURE_ENV, operand, static_cast<GLint>(as));
}

// The unit's constant colour: grey `v`, opaque.
void setConstantGrey(float v)
{
    const float constant[4] = {v, v, v, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
}

// colour x scale: the first of the two units of a shadow.
void scaleColour(float scale)
{
    setConstantGrey(scale);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    setCombineSource(GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_PREVIOUS, GL_SRC_COLOR);
    setCombineSource(GL_SOURCE1_RGB, GL_OPERAND1_RGB, GL_CONSTANT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    setCombineSource(GL_SOURCE0_ALPHA, GL_OPERAND0_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA);
}

// colour x lit + colour x floor (four-operand combine): the second unit of a shadow.
void addLitAndFloor(float floor)
{
    setConstantGrey(floor);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE4_NV);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    setCombineSource(GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_PREVIOUS, GL_SRC_COLOR);
    setCombineSource(GL_SOURCE1_RGB, GL_OPERAND1_RGB, GL_TEXTURE, GL_SRC_COLOR);
    setCombineSource(GL_SOURCE2_RGB, GL_OPERAND2_RGB, GL_PREVIOUS, GL_SRC_COLOR);
    setCombineSource(GL_SOURCE3_RGB_NV, GL_OPERAND3_RGB_NV, GL_CONSTANT, GL_SRC_COLOR);
    // alpha x 1 + 0 x 0
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_ADD);
    setCombineSource(GL_SOURCE0_ALPHA, GL_OPERAND0_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA);
    setCombineSource(GL_SOURCE1_ALPHA, GL_OPERAND1_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    setCombineSource(GL_SOURCE2_ALPHA, GL_OPERAND2_ALPHA, GL_ZERO, GL_SRC_ALPHA);
    setCombineSource(GL_SOURCE3_ALPHA_NV, GL_OPERAND3_ALPHA_NV, GL_ZERO, GL_SRC_ALPHA);
}

// Surfaces drawn without a program take the shadows through texture units from 2 on, with
// eye-linear coordinates that take the eye-space point to the light's map. Where the driver
// combines four operands, two units a light: the colour scaled by k, then colour x (lit + f),
// k = 1 / (1 + f), so that a lit point keeps its colour and a shadowed one `shadowKeeps` of it
// (the normal mapper's program takes away that light's part alone). Elsewhere one unit a
// light multiplies the colour by the comparison, black in the shadow. The units are undone
// with the scene's attributes; the maps' comparison settings by shadowsDone.
void receiveShadows(SceneRenderContext& context)
{
    if (!castsAnyShadow(context))
        return;
    static const bool fourOperands = epoxy_has_gl_extension("GL_NV_texture_env_combine4");
    GLint units = 4;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    const float floor = shadowKeeps / (1 - shadowKeeps);
    int unit = 2;
    forEachShadow(context, [&](const LightShadowRecord& light) {
        if (unit + (fourOperands ? 1 : 0) >= units)
            return; // no unit left: this light's shadow falls on normal-mapped surfaces only
        if (fourOperands) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit++));
            bindShadowMap(*light.shadowTarget);
            scaleColour(1 / (1 + floor));
        }
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit++));
        bindShadowMap(*light.shadowTarget);
        if (fourOperands)
            addLitAndFloor(floor);
        else
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        generateCoordinates(eyeToShadowMap(context, light));
    });
    glActiveTexture(GL_TEXTURE0);
}

// The maps are depth textures of the pool again: no comparison, nearest texels.
void shadowsDone(const SceneRenderContext& context)
{
    if (!castsAnyShadow(context))
        return;
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE2);
    forEachShadow(context, [](const LightShadowRecord& light) {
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
