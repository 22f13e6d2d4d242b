/*
 * Draws a subtree with one GLSL program that lights it per pixel from a normal map and looks up
 * shadows for lights that cast them. In the draw pass render() has execute() build the program
 * when needed, binds the two textures, lets setUniforms() fill the program and the context, and
 * only then walks the child. The order matters because the context carries the attribute locations
 * and texture unit state down to the nodes below. In the other passes the child is walked without
 * any of this.
 */
#include "scene/scene_normal_mapper.h"

#include <array>

#include "render/render_operator.h"
#include "render/render_texture.h"
#include "scene/scene_programs.h"

namespace zf {

namespace {

// The normal mapper's program evaluates at most this many lights.
constexpr int programLights = 3;

// Gives 0 for an input that is not a render operator; binding 0 selects GL's default texture.
GLuint textureOf(Operator* op)
{
    RenderOperator* source = asRenderOperator(op);
    return source ? source->getTexture() : 0;
}

} // namespace

Matrix4 shadowBias()
{
    // The numbers run column by column, so the last four are the translation: at w = 1 a clip x of
    // -1 becomes 0 and an x of 1 becomes 1.
    return {{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1}};
}

Vector2 parallaxUniform(float parallaxScale, int width, int height)
{
    // A 512 x 256 map has aspect 2, so a scale of 0.04 gives (0.04, 0.08). The size test also
    // keeps a height of 0 from becoming a divisor.
    const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    return {parallaxScale, parallaxScale * aspect};
}

SceneNormalMapper::SceneNormalMapper()
{
    parallaxScale_ = addParameter<FloatOperator>("parallaxScale", "depth of the parallax offset (0.02 to 0.05 look right)");
    vertexColorIntensity_ = addParameter<FloatOperator>("vertexColorIntensity", "above 0: multiplies the colour by it and the vertex colours");
}

void SceneNormalMapper::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    // With any other number of inputs the node still ends up clean but builds nothing; render()
    // refuses to draw in that case too.
    if (inputs.size() == 3)
        buildProgram();
}

void SceneNormalMapper::buildProgram()
{
    executeDirtyInputs();
    if (program_.needsBuild())
        buildShaderProgram(program_, {{normalMapperVertexProgram}, {normalMapperFragmentProgram}, {}}, "SceneNormalMapper");
}

void SceneNormalMapper::setUniforms(SceneRenderContext& context)
{
    const GLuint p = program_.program;
    setUniformInt(p, "base", 0);
    setUniformInt(p, "normalMap", 1);
    GLint width = 0, height = 0;
    // Asks the active unit, where render() has just bound the normal map; binding in another order
    // would measure the wrong texture.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    const Vector2 parallax = parallaxUniform(parallaxScale_->getValue(), width, height);
    glUniform2f(glGetUniformLocation(p, "parallaxScale"), parallax.x, parallax.y);
    setUniformFloat(p, "vertexColorIntensity", vertexColorIntensity_);
    // Passed without a cap: the program only tests for more than 1 and more than 2, so a count of
    // 5 still evaluates three lights.
    setUniformInt(p, "numLights", context.lightCount);

    context.scaleUniform = glGetUniformLocation(p, "scale");
    context.tangentAttribute = glGetAttribLocation(p, "tangent");
    context.binormalAttribute = glGetAttribLocation(p, "binormal");

    // Shadow inputs: each shadow sampler gets its own unit even when its light casts no
    // shadow, since samplers of different kinds may not share unit 0 with "base". A light
    // that casts one has its map on unit 2 + i and its eye-to-map matrix.
    std::array<Matrix4, maxSceneLights> projections;
    // Lights without a shadow keep the identity and a flag of 0, so both arrays are fully defined
    // when uploaded.
    projections.fill(identity());
    std::array<GLint, maxSceneLights> flags{};
    const char* const samplers[programLights] = {"ShadowMap0", "ShadowMap1", "ShadowMap2"};
    for (int i = 0; i < programLights; ++i)
        setUniformInt(p, samplers[i], 2 + i);
    for (int i = 0; i < context.lightCount && i < programLights; ++i) {
        const LightShadowRecord& light = context.lights[static_cast<std::size_t>(i)];
        if (!light.castsShadow || !light.shadowTarget)
            continue;
        flags[static_cast<std::size_t>(i)] = 1;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + i));
        glBindTexture(GL_TEXTURE_2D, light.shadowTarget->depthTexture);
        // Applied right to left: eye space to world, world to the light's clip space, clip space
        // to texture space. The program starts from an eye-space position and divides by w itself.
        projections[static_cast<std::size_t>(i)] =
            multiply(multiply(shadowBias(), light.lightProjection), context.cameraToWorld);
        // Makes the normal map's unit active again, as it was on entry.
        glActiveTexture(GL_TEXTURE1);
    }
    // Both arrays go up whole because the program declares them with 8 entries, although it reads
    // only the first three.
    glUniformMatrix4fv(glGetUniformLocation(p, "lightProjTCamera"), maxSceneLights, GL_FALSE, projections[0].m);
    glUniform1iv(glGetUniformLocation(p, "shadowEnabled"), maxSceneLights, flags.data());
}

void SceneNormalMapper::render(SceneRenderContext& context)
{
    if (inputs.size() != 3)
        return;
    if (context.pass != ScenePass::drawPass) {
        renderChild(0, context); // lights are collected, and depth drawn, without the program
        return;
    }
    execute();
    if (!program_.usable())
        return; // a program that failed to build draws nothing; the build said why
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        reportStackFull("attribute");
        renderChild(0, context);
        return;
    }
    glUseProgram(program_.program);
    {
        const ActiveTextureUnitGuard savedUnit;
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureOf(inputs[1]));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textureOf(inputs[2]));
        setUniforms(context);

        // Saved and put back around the child, so that siblings drawn later with the same context
        // do not feed tangents to a program that is gone.
        const bool savedTangentSpace = context.useTangentSpace;
        const auto savedUnits = context.textureUnits;
        context.useTangentSpace = true;
        context.textureUnits[0] = {true, 0}; // both textures are sampled with uv0
        renderChild(0, context);
        context.useTangentSpace = savedTangentSpace;
        context.textureUnits = savedUnits;

        // Frees the shadow units first and ends on unit 0, the reverse of the order in which they
        // were bound.
        for (int i = 0; i < context.lightCount && i < programLights; ++i)
            if (context.lights[static_cast<std::size_t>(i)].castsShadow) {
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE2 + i));
                glBindTexture(GL_TEXTURE_2D, 0);
            }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
    context.stacks.popAttributes();
}

} // namespace zf
