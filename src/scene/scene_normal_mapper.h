#pragma once
// SceneNormalMapper: draws its child with per-pixel lighting in tangent space: a base texture,
// a normal map whose alpha offsets the texture coordinates (parallax), up to three of the
// scene's lights and the fixed-function fog. Three inputs: the child, the base texture's
// render operator, the normal map's. Meshes below it feed their tangents and binormals.

#include "graph/basic_operator.h"
#include "render/gl_program.h"
#include "scene/scene_operator.h"

namespace zf {

// Scales x, y, z by 0.5 and moves them by 0.5: clip space to texture space for shadow maps.
Matrix4 shadowBias();

// The "parallaxScale" uniform for a normal map of w x h: (scale, scale * w / h); a map
// without texels counts as square.
Vector2 parallaxUniform(float parallaxScale, int width, int height);

class SceneNormalMapper : public SceneOperator {
public:
    SceneNormalMapper();
    int getTypeId() const override { return int(TypeId::SceneNormalMapper); }
    void execute() override;
    void render(SceneRenderContext& context) override;

    GLuint program() const { return program_.program; }

private:
    void buildProgram();
    // Sets every uniform but "scale" (the meshes set that one) and puts the program's
    // locations into the context. The normal map must be bound on the active unit.
    void setUniforms(SceneRenderContext& context);

    FloatOperator* parallaxScale_;
    FloatOperator* vertexColorIntensity_;
    ShaderProgram program_;
};

} // namespace zf
