/*
 * Scatters a seeded set of sprites on the CPU and draws them as quads that the vertex program
 * moves and turns to the camera. execute brings the sprite sheet up to date, builds the program
 * when needed and scatters again only when a layout value has changed. render does neither, so it
 * draws nothing before the first execute. It sends the drift, focus and wave parameters as
 * uniforms at each draw, which lets them animate without touching the particles.
 */
#include "scene/scene_dust_particles.h"

#include <algorithm>
#include <cstdint>

#include "math/noise.h"
#include "render/render_operator.h"
#include "scene/scene_programs.h"

namespace zf {

namespace {

// Location 0 is left alone because in compatibility GL it stands for the vertex position, and
// setting it between glBegin and glEnd emits a vertex.
constexpr GLuint vertexAddLocation = 1;
constexpr GLuint rowLocation = 2;

// The next seed of the hash sequence: m XOR (m << 13), m = 137 s, wrapping at 32 bits.
int nextSeed(int seed)
{
    // Unsigned, because the product is meant to wrap and signed overflow is undefined. Seed 1
    // gives m = 137, and 137 XOR 1122304 = 1122441.
    const std::uint32_t m = 137u * static_cast<std::uint32_t>(seed);
    return static_cast<int>(m ^ (m << 13));
}

// The next value of the sequence, in (-1, 1], advancing the seed.
float draw(int& seed)
{
    const float r = latticeNoise1(seed, 0);
    seed = nextSeed(seed);
    return r;
}

} // namespace

std::vector<DustParticle> scatterDust(const DustLayout& layout)
{
    // The clamp comes before the conversion to size_t, where a negative count would turn into a
    // huge size.
    std::vector<DustParticle> particles(static_cast<std::size_t>(std::clamp(layout.count, 0, maxDustParticles)));
    int s = layout.seed;
    const float g = layout.gridSize;
    const float lo = layout.sizeRange.x, hi = layout.sizeRange.y;
    for (DustParticle& p : particles) {
        // Each particle takes five draws in a fixed order: position, size, cell. Reordering them
        // changes every layout, while raising the count only appends particles and leaves the
        // earlier ones as they were. Separate declarators run in sequence; as function arguments
        // the draws would have no set order.
        const float r1 = draw(s), r2 = draw(s), r3 = draw(s);
        p.position = {g * r1 - g / 2, g * r2 - g / 2, g * r3 - g / 2};
        p.size = lo + draw(s) * (hi - lo);
        p.halfSize = p.size * 0.5f;
        p.cell = static_cast<int>(draw(s) * static_cast<float>(layout.rows - 1));
    }
    return particles;
}

float waveThicknessUniform(float thickness) { return thickness > 0 ? thickness : 1e-6f; }

SceneDustParticles::SceneDustParticles()
{
    particleCount_ = addParameter<IntOperator>("particleCount", "particles", {500});
    seed_ = addParameter<IntOperator>("seed", "starts the scattering");
    gridSize_ = addParameter<FloatOperator>("gridSize", "spread; its whole part is the side of the cube they wrap in", {8});
    sizeRange_ = addParameter<Vector2FloatOperator>("sizeRange", "smallest and largest sprite size", {0.05, 0.1});
    offset_ = addParameter<Vector3FloatOperator>("offset", "added to every position (move the dust)");
    focusDistance_ = addParameter<FloatOperator>("focusDistance", "depth in focus (sharpest sprite column)", {5});
    focusRange_ = addParameter<FloatOperator>("focusRange", "depth over which sprites blur fully", {5});
    textureCells_ = addParameter<Vector2IntOperator>("textureCells", "sprite sheet rows (variants) and columns (blur levels)", {1, 1});
    waveOffset_ = addParameter<Vector3FloatOperator>("waveOffset", "phase of the drift");
    waveFrequency_ = addParameter<Vector3FloatOperator>("waveFrequency", "frequency of the drift per axis");
    waveAmplitude_ = addParameter<Vector3FloatOperator>("waveAmplitude", "size of the drift per axis");
    waveCenter_ = addParameter<Vector3FloatOperator>("waveCenter", "centre of the shock wave");
    waveCenterDist_ = addParameter<FloatOperator>("waveCenterDist", "radius of the shock front (animate it)");
    waveThickness_ = addParameter<FloatOperator>("waveThickness", "thickness of the front");
    waveIntensity_ = addParameter<FloatOperator>("waveIntensity", "how far the front pushes");
}

void SceneDustParticles::execute()
{
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    buildProgram();
}

void SceneDustParticles::buildProgram()
{
    if (program_.needsBuild())
        buildShaderProgram(program_, {{dustVertexProgram}, {}, {{vertexAddLocation, "vertexAdd"}, {rowLocation, "row"}}},
                           "SceneDustParticles");
    // Only these values decide the particles. Of textureCells just the rows belong here; the
    // columns matter to the program alone, so changing them causes no new scatter.
    const DustLayout layout{particleCount_->getValue(), seed_->getValue(), gridSize_->getValue(), sizeRange_->get(),
                            textureCells_->get().x};
    // scatteredFrom_ starts with a count of -1, so an ordinary first layout differs from it and
    // gets scattered.
    if (layout == scatteredFrom_)
        return;
    scatteredFrom_ = layout;
    particles_ = scatterDust(layout);
}

// Needs the program to be in use already, since glUniform writes to the current program and not to
// the one whose locations were looked up.
void SceneDustParticles::setUniforms()
{
    const GLuint p = program_.program;
    // The cube the dust wraps in has the whole part of the grid size as its edge.
    setUniformFloat(p, "gridSize", static_cast<float>(static_cast<int>(gridSize_->getValue())));
    const auto vec3 = [p](const char* name, Vector3FloatOperator* value) {
        const Vector3 v = value->get();
        glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z);
    };
    vec3("offset", offset_);
    setUniformFloat(p, "focusDistance", focusDistance_);
    setUniformFloat(p, "focusRange", focusRange_);
    const Vector2i cells = textureCells_->get();
    glUniform2i(glGetUniformLocation(p, "textureCells"), cells.x, cells.y);
    vec3("waveOffset", waveOffset_);
    vec3("waveFrequency", waveFrequency_);
    vec3("waveAmplitude", waveAmplitude_);
    vec3("waveCenter", waveCenter_);
    setUniformFloat(p, "waveCenterDist", waveCenterDist_);
    setUniformFloat(p, "waveThickness", waveThicknessUniform(waveThickness_->getValue()));
    setUniformFloat(p, "waveIntensity", waveIntensity_);
}

void SceneDustParticles::render(SceneRenderContext& context)
{
    if (inputs.size() != 1 || context.pass != ScenePass::drawPass)
        return; // dust casts no shadow
    RenderOperator* sheet = pull<RenderOperator>(0);
    if (!program_.usable())
        return; // never executed, or the program failed to build (and said so)
    // Pushed before any GL state is changed, so the returns up to here have nothing to restore.
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        reportStackFull("attribute");
        return;
    }
    glUseProgram(program_.program);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sheet ? sheet->getTexture() : 0);
    setUniforms();
    const GLint vertexAdd = glGetAttribLocation(program_.program, "vertexAdd");
    const GLint row = glGetAttribLocation(program_.program, "row");

    // The count may have grown since the particles were built: draw only those that exist.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(particleCount_->getValue(), 0)), particles_.size());
    // The four vertices of a sprite share one position and differ only in vertexAdd: with a half
    // size of 0.05 the second corner sends (0.05, -0.05).
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i < count; ++i) {
        const DustParticle& p = particles_[i];
        // Set once per sprite, as GL keeps the current value of an attribute for the vertices that
        // follow.
        glVertexAttrib1f(static_cast<GLuint>(row), static_cast<float>(p.cell));
        for (const auto& corner : corners) {
            glVertexAttrib2f(static_cast<GLuint>(vertexAdd), corner[0] * p.halfSize, corner[1] * p.halfSize);
            // Comes after the attributes because this call emits the vertex with their current
            // values. It reads three floats from x on, so x, y and z must stay adjacent.
            glVertex3fv(&p.position.x);
        }
    }
    glEnd();
    // The attribute stack does not save the program in use, so it is unset by hand.
    glUseProgram(0);
    context.stacks.popAttributes();
}

} // namespace zf
