#pragma once
// SceneRenderContext: the record handed from node to node while a scene is walked. The render
// source makes a new one for every frame and walks the tree with it three ways: the light
// pass places and counts the lights, the shadow loop asks for one shadow map per light, the
// draw pass draws. A node that changes a field for its subtree puts it back afterwards.

#include <array>

#include "math/matrix4.h"
#include "math/vector.h"
#include "render/gl.h"
#include "scene/gl_stacks.h"

namespace zf {

class RenderTexture;

enum class ScenePass : int { lightPass = 0, shadowPass = 1, drawPass = 2 };

// Entry i belongs to GL_LIGHT0 + i. A SpotLight that casts a shadow fills its entry in the
// light pass: the texture whose depth is its shadow map, and lightProjection, which takes a
// point of the scene's world (cameraToWorld x eye space) to the light's clip space. The shadow
// loop draws the map, the draw pass reads it (the normal mapper's program, and the texture
// units set for fixed-function surfaces).
struct LightShadowRecord {
    bool castsShadow = false;
    int shadowMapSize = 1024;
    RenderTexture* shadowTarget = nullptr;
    Matrix4 lightProjection = identity();
};

// Whether a texture unit is in use below a node and which vertex coordinate set feeds it
// (0: uv0, anything larger: uv1).
struct TextureUnitState {
    bool enabled = false;
    int uvSet = 0;
};

inline constexpr int maxSceneLights = 8;    // GL_LIGHT0 .. GL_LIGHT7
inline constexpr int trackedTextureUnits = 2; // the units whose coordinates meshes feed

struct SceneRenderContext {
    ScenePass pass = ScenePass::drawPass;
    bool useTangentSpace = false;
    GLint tangentAttribute = 0;
    GLint binormalAttribute = 0;
    int lightCount = 0;
    std::array<LightShadowRecord, maxSceneLights> lights{};
    Matrix4 cameraToWorld = identity();
    Vector3 accumulatedScale{1, 1, 1};
    GLint scaleUniform = 0;
    std::array<TextureUnitState, trackedTextureUnits> textureUnits{};
    // How deep GL's attribute and matrix stacks are, so that a node never pushes past the end.
    GlStacks stacks;
};

} // namespace zf
