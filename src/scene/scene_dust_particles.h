#pragma once
// SceneDustParticles: floating dust around the camera. A fixed, seeded set of camera-facing
// sprites; the vertex program drifts them, wraps them into a cube centred on the camera (so
// the dust never runs out), pushes them outward with a spherical shock wave and picks each
// sprite's cell in a sprite sheet: row by particle, column by distance from the focus plane.
// One input: the render operator whose texture is the sprite sheet.

#include <vector>

#include "graph/basic_operator.h"
#include "render/gl_program.h"
#include "scene/scene_operator.h"

namespace zf {

struct DustParticle {
    Vector3 position;
    float size;
    float halfSize;
    int cell; // sprite sheet row
};
static_assert(sizeof(DustParticle) == 24);

struct DustLayout {
    int count;
    int seed;
    float gridSize;  // spread of the positions
    Vector2 sizeRange;
    int rows;        // sprite sheet rows
    bool operator==(const DustLayout&) const = default;
};

// The particles of a layout: the same layout always gives the same particles.
std::vector<DustParticle> scatterDust(const DustLayout& layout);

class SceneDustParticles : public SceneOperator {
public:
    SceneDustParticles();
    int getTypeId() const override { return int(TypeId::SceneDustParticles); }
    void execute() override;
    void render(SceneRenderContext& context) override;

    GLuint program() const { return program_.program; }

    const std::vector<DustParticle>& particles() const { return particles_; }

private:
    void buildProgram();
    void setUniforms();

    IntOperator* particleCount_;
    IntOperator* seed_;
    FloatOperator* gridSize_;
    Vector2FloatOperator* sizeRange_;
    Vector3FloatOperator* offset_;
    FloatOperator* focusDistance_;
    FloatOperator* focusRange_;
    Vector2IntOperator* textureCells_;
    Vector3FloatOperator* waveOffset_;
    Vector3FloatOperator* waveFrequency_;
    Vector3FloatOperator* waveAmplitude_;
    Vector3FloatOperator* waveCenter_;
    FloatOperator* waveCenterDist_;
    FloatOperator* waveThickness_;
    FloatOperator* waveIntensity_;
    ShaderProgram program_;
    std::vector<DustParticle> particles_;
    // What particles_ was scattered from: the drift and the wave animate without a new scatter.
    DustLayout scatteredFrom_{-1, 0, 0, {0, 0}, 0};
};

// The most particles a node builds; a larger count from a project is clamped.
inline constexpr int maxDustParticles = 1 << 20;

// What the program gets as "waveThickness": the value, or a tiny positive one for 0 (or
// less), which the program divides by.
float waveThicknessUniform(float thickness);

} // namespace zf
