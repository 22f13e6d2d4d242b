// The nodes with GLSL programs: the normal mapper's uniforms, the dust's particles and
// uniforms, the wire deformation's data texture and program.

#include <cstring>

#include "math/noise.h"
#include "render/effect_fixture.h"
#include "scene/point_light.h"
#include "scene/scene_add.h"
#include "scene/scene_dust_particles.h"
#include "scene/scene_normal_mapper.h"
#include "scene/scene_to_render.h"
#include "scene/scene_wire_deform.h"
#include "scene_probe.h"
#include "spline/spline_line.h"

namespace zf {
namespace {

using test::Probe;
using test::Tree;

// Checks what the shader-driven nodes hand to GL and when they rebuild their data. The pure
// helpers are tested first with small numbers, and the nodes are then run on a real context and
// their uniforms, texture or particle storage read back. Two patterns recur: a probe callback that
// captures state while the program is current, and a remembered address or GL name that shows
// whether a later execute() rebuilt something. Parameter changes reach the built data through
// execute(), so the tests call it after a change unless they want the old data to stay.
class ProgramNodesTest : public test::GlTest {};

// GL writes as many floats as the uniform holds, whatever size the vector has, so count must cover
// the type: 2 for a vec2, 16 for a mat4. A name the program does not use has location -1; GL then
// writes nothing and the zeros remain.
std::vector<float> uniformFloats(GLuint program, const char* name, int count)
{
    std::vector<float> v(static_cast<std::size_t>(count));
    glGetUniformfv(program, glGetUniformLocation(program, name), v.data());
    return v;
}

GLint uniformInt(GLuint program, const char* name)
{
    // GL leaves the variable untouched for an unknown name, so -99 shows up in a comparison where
    // 0 could pass for a real value.
    GLint v = -99;
    glGetUniformiv(program, glGetUniformLocation(program, name), &v);
    return v;
}

// The y value is the scale times width / height: 512 / 256 doubles it and 256 / 512 halves it. A
// map of size 0 by 0 has no such ratio, so the factor becomes 1.
TEST(NormalMapperUniforms, ParallaxFollowsTheNormalMapsAspect)
{
    EXPECT_EQ(parallaxUniform(0.04f, 512, 256).y, 0.04f * 2.0f);
    EXPECT_EQ(parallaxUniform(0.04f, 256, 512).y, 0.04f * 0.5f);
    EXPECT_EQ(parallaxUniform(0.04f, 0, 0).y, 0.04f) << "a map without texels counts as square";
}

TEST_F(ProgramNodesTest, NormalMapperHandsItsProgramTheLightsTexturesAndShadowInputs)
{
    struct Case {
        Vector2i normalMapSize;
        float expectedParallaxY;
    };
    for (const Case c : {Case{{512, 256}, 0.08f}, Case{{0, 0}, 0.04f}}) {
        Tree t;
        Probe& probe = t.make<Probe>();
        test::PictureSource base(test::filled(2, 2, {255, 255, 255, 255}));
        test::PictureSource normals(test::filled(c.normalMapSize.x, c.normalMapSize.y, {128, 128, 255, 255}));
        auto& mapper = t.add<SceneNormalMapper>({&probe, &base, &normals});
        test::setFloat(mapper, "parallaxScale", 0.04f);
        test::setFloat(mapper, "vertexColorIntensity", 0.5f);
        auto& group = t.make<SceneAdd>();
        // Five lights make numLights 5, which differs from the sampler units 0 to 4 and completes
        // the run 0 to 5 expected below. They are connected ahead of the mapper, so each pass
        // reaches them before it.
        for (int i = 0; i < 5; ++i)
            connect(t.make<PointLight>(), group);
        connect(mapper, group);

        GLuint program = 0;
        std::vector<float> parallax, projections;
        std::vector<GLint> samplers, flags;
        SceneRenderContext inside;
        // The readings are taken from within the child because the mapper makes its program
        // current, and fills in the context's attribute and uniform locations, for the child's
        // draw.
        probe.look = [&](SceneRenderContext& ctx) {
            if (ctx.pass != ScenePass::drawPass)
                return;
            inside = ctx;
            program = mapper.program();
            parallax = uniformFloats(program, "parallaxScale", 2);
            projections = uniformFloats(program, "lightProjTCamera", 16);
            for (const char* s : {"base", "normalMap", "ShadowMap0", "ShadowMap1", "ShadowMap2", "numLights"})
                samplers.push_back(uniformInt(program, s));
            // The driver keeps only the elements the program reads (lights 0 to 2).
            for (int i = 0; i < maxSceneLights; ++i) {
                // GL addresses array elements by a name that includes the index. Elements dropped
                // by the linker have location -1 and are skipped, since reading them would put -99
                // among the flags; the size check below makes sure at least three were read.
                const std::string element = "shadowEnabled[" + std::to_string(i) + "]";
                if (glGetUniformLocation(program, element.c_str()) >= 0)
                    flags.push_back(uniformInt(program, element.c_str()));
            }
        };
        renderScene(group);
        SCOPED_TRACE(testing::Message() << "normal map " << c.normalMapSize.x << " x " << c.normalMapSize.y);
        // Stops the test if the draw pass never reached the probe. The projections vector would
        // then be empty and the loop below would index past its end.
        ASSERT_NE(program, 0u);
        EXPECT_EQ(parallax, (std::vector<float>{0.04f, c.expectedParallaxY}));
        // base, normalMap, then each shadow sampler on its own unit, and the light count.
        EXPECT_EQ(samplers, (std::vector<GLint>{0, 1, 2, 3, 4, 5}));
        EXPECT_GE(flags.size(), 3u);
        EXPECT_EQ(flags, std::vector<GLint>(flags.size(), 0)) << "no light casts a shadow";
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(projections[static_cast<std::size_t>(i)], identity().m[i]);
        EXPECT_GE(inside.tangentAttribute, 0);
        EXPECT_GE(inside.binormalAttribute, 0);
        EXPECT_GE(inside.scaleUniform, 0);
        // Starts at a value other than 0 so that a query that writes nothing cannot pass for a
        // released program.
        GLint current = 1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0) << "the program is made current only around the child";
    }
}

// Draws one random value of the hash sequence the dust uses, then advances the seed.
float nextValue(int& seed)
{
    const float r = latticeNoise1(seed, 0);
    // Unsigned arithmetic makes the product and the shift wrap, where signed overflow would be
    // undefined. From seed 17: 137 * 17 = 2329, shifted left by 13 it is 19079168, and the
    // exclusive or gives 19081497. Seed 0 leads back to 0.
    const std::uint32_t m = 137u * static_cast<std::uint32_t>(seed);
    seed = static_cast<int>(m ^ (m << 13));
    return r;
}

TEST(DustScatter, FollowsTheSeededSequenceAndRepeatsItself)
{
    const DustLayout layout{20, 17, 10.7f, {0.1f, 0.3f}, 4};
    const std::vector<DustParticle> once = scatterDust(layout);
    const std::vector<DustParticle> again = scatterDust(layout);
    ASSERT_EQ(once.size(), 20u);
    int seed = 17;
    for (std::size_t i = 0; i < once.size(); ++i) {
        const float g = 10.7f;
        // Each particle uses five values in a fixed order: x, y, z, size, cell. Separate
        // declarators are evaluated from left to right, which function arguments are not, so keep
        // these as variables. The positions are centred: a value of 0 lands at -5.35 and a value
        // of 1 at 5.35.
        const float x = nextValue(seed), y = nextValue(seed), z = nextValue(seed);
        EXPECT_EQ(once[i].position.x, g * x - g / 2) << i;
        EXPECT_EQ(once[i].position.y, g * y - g / 2) << i;
        EXPECT_EQ(once[i].position.z, g * z - g / 2) << i;
        const float size = 0.1f + nextValue(seed) * (0.3f - 0.1f);
        EXPECT_EQ(once[i].size, size) << i;
        EXPECT_EQ(once[i].halfSize, size * 0.5f) << i;
        // Four rows give the factor 4 - 1 = 3, and the cast truncates: 0.9 * 3 = 2.7 becomes row
        // 2. With one row the factor is 0, as the loop further down checks.
        EXPECT_EQ(once[i].cell, static_cast<int>(nextValue(seed) * 3.0f)) << i;
        // Comparing bytes covers whatever else a particle holds, not just the members checked
        // above.
        EXPECT_EQ(std::memcmp(&once[i], &again[i], sizeof(DustParticle)), 0) << i;
    }
    for (const DustParticle& p : scatterDust({50, 3, 4, {1, 1}, 1}))
        EXPECT_EQ(p.cell, 0) << "one row: every particle uses it";
    EXPECT_TRUE(scatterDust({-5, 3, 4, {1, 1}, 1}).empty());
}

// The drift and the shock wave animate every frame without scattering the particles again;
// a new count or seed scatters them anew.
TEST_F(ProgramNodesTest, DustScattersAgainOnlyForANewLayout)
{
    Tree t;
    test::PictureSource sheet(test::filled(4, 4, {255, 255, 255, 255}));
    auto& dust = t.add<SceneDustParticles>({&sheet});
    test::setInt(dust, "particleCount", 5);
    test::setFloat(dust, "gridSize", 4);
    dust.execute();
    // The address of the vector's storage serves as its identity: an execute() that keeps the
    // particles leaves it unchanged.
    const DustParticle* storage = dust.particles().data();
    test::setFloat(dust, "waveCenterDist", 3);
    dust.execute();
    EXPECT_EQ(dust.particles().data(), storage) << "the same particles";
    test::setInt(dust, "particleCount", 7);
    dust.execute();
    EXPECT_EQ(dust.particles().size(), 7u);
    // Only position x is compared, and that depends on the seed and the grid size, so the zeros
    // given for the size range and rows do not affect the outcome.
    const std::vector<DustParticle> expected = scatterDust({7, 0, 4, {0, 0}, 0});
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dust.particles()[i].position.x, expected[i].position.x) << i;
}

TEST_F(ProgramNodesTest, DustSendsTheWholeGridSizeAndNeverAZeroThickness)
{
    Tree t;
    test::PictureSource sheet(test::filled(4, 4, {255, 255, 255, 255}));
    auto& dust = t.add<SceneDustParticles>({&sheet});
    test::setInt(dust, "particleCount", 5);
    test::setFloat(dust, "gridSize", 10.7f);
    test::setFloat(dust, "waveThickness", 0);
    test::param<Vector2IntOperator>(dust, "textureCells").set({1, 4});
    dust.execute();
    ASSERT_NE(dust.program(), 0u);
    EXPECT_EQ(dust.particles().size(), 5u);

    // More particles asked for than were built: only those that exist are drawn.
    test::param<IntOperator>(dust, "particleCount").setValue(1000);
    SceneRenderContext context;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    // Calling render directly, not through renderScene, keeps the query to this one node's
    // drawing.
    dust.render(context);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // Asking for the result waits until GL has finished the draw. A quad may be counted as one
    // primitive or as two triangles, so five quads give at most 10.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_GT(primitives, 0u);
    EXPECT_LE(primitives, 10u) << "five quads at most";

    // The shader receives the grid size without its fraction: 10.7 arrives as 10.
    EXPECT_EQ(uniformFloats(dust.program(), "gridSize", 1)[0], 10.0f);
    const float thickness = uniformFloats(dust.program(), "waveThickness", 1)[0];
    EXPECT_GT(thickness, 0.0f);
    EXPECT_LT(thickness, 1e-3f);
    EXPECT_EQ(waveThicknessUniform(2.5f), 2.5f) << "valid thicknesses pass unchanged";
}

// A straight path that moves only for t in [from, to] and stands still outside.
class StillAtTheEnds : public SplineOperator {
public:
    // The lower bound must not exceed the upper one, since std::clamp is undefined otherwise. With
    // 1 and 2, the parameters 0 and 0.5 both give x = 1, so differences taken there are zero.
    StillAtTheEnds(float from, float to) : from_(from), to_(to) {}
    int getTypeId() const override { return 996; }
    Vector3 evaluate(float t) override { return {std::clamp(t, from_, to_), 0, 0}; }

private:
    float from_, to_;
};

TEST(WireRows, SamplePathTangentAndProfile)
{
    SplineLine path;
    test::param<Vector3FloatOperator>(path, "origin").set({1, 2, 3});
    test::param<Vector3FloatOperator>(path, "direction").set({0, 2, 0});
    SplineLine profile;
    test::param<Vector3FloatOperator>(profile, "direction").set({0.5f, 0.25f, 9});
    const std::vector<float> rows = wireDataRows(path, &profile, {3, {0, 2}, 0.01f});
    // A row is 12 floats, so three rows make 36. The position starts at offset 0, the tangent at 3
    // and the profile at 6. The path's direction has length 2, yet the tangent must come out with
    // length 1.
    ASSERT_EQ(rows.size(), 36u);
    // Row i samples t = i / (3 - 1) * 2.
    for (int i = 0; i < 3; ++i) {
        const float* row = &rows[static_cast<std::size_t>(i) * 12];
        const float t = static_cast<float>(i);
        EXPECT_EQ(row[0], 1.0f);
        EXPECT_FLOAT_EQ(row[1], 2 + 2 * t);
        EXPECT_NEAR(row[4], 1.0f, 1e-6) << "unit tangent along the path";
        EXPECT_FLOAT_EQ(row[6], 0.5f * t) << "profile x";
        EXPECT_FLOAT_EQ(row[7], 0.25f * t) << "profile y";
        EXPECT_EQ(row[9], 0.0f);
        EXPECT_EQ(row[11], 0.0f);
    }
    // Row parameters divide by the row count less one, so a single row would divide by zero.
    // Resolutions 1 and -7 are both raised to two rows, 2 * 12 = 24 floats. The profile may be
    // null.
    EXPECT_EQ(wireDataRows(path, nullptr, {1, {0, 2}, 0.01f}).size(), 24u) << "at least two rows";
    EXPECT_EQ(wireDataRows(path, nullptr, {-7, {0, 2}, 0.01f}).size(), 24u);
}

// The five rows sample t = 0 to 4, but the path moves only between 1 and 2. Row 0 can take its
// tangent only from a later row, and rows 3 and 4 only from earlier ones.
TEST(WireRows, WhereThePathStandsStillTheTangentOfANeighbourIsKept)
{
    StillAtTheEnds path(1, 2);
    const std::vector<float> rows = wireDataRows(path, nullptr, {5, {0, 4}, 0.1f});
    for (int i = 0; i < 5; ++i) {
        const float* tangent = &rows[static_cast<std::size_t>(i) * 12 + 3];
        EXPECT_EQ(tangent[0], 1.0f) << "row " << i;
        EXPECT_EQ(tangent[1], 0.0f) << "row " << i;
    }
    // Here no row has a neighbour with a usable tangent, and normalising a zero vector would
    // divide by zero. The rows must still hold finite numbers.
    SplineLine still; // direction 0: zero tangent everywhere
    const std::vector<float> flat = wireDataRows(still, nullptr, {3, {0, 1}, 0.1f});
    for (float v : flat)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(WireMapAxis, MapsTheAxisOntoY)
{
    const Matrix4 same = mapAxisToObject({0, 1, 0}, {0, 0, 1});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(same.m[i], identity().m[i], 1e-7) << i;
    const Vector3 p = transformPoint(mapAxisToObject({1, 0, 0}, {0, 0, 1}), {1, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-7);
    EXPECT_NEAR(p.y, 1, 1e-7);
    EXPECT_NEAR(p.z, 0, 1e-7);
}

TEST_F(ProgramNodesTest, WireDeformUploadsItsRowsAndRebuildsOnlyWhatChanged)
{
    Tree t;
    Probe& child = t.make<Probe>();
    auto& path = t.make<SplineLine>();
    test::param<Vector3FloatOperator>(path, "direction").set({1, 0, 0});
    auto& wire = t.add<SceneWireDeform>({&child, &path});
    test::setInt(wire, "resolution", 4);
    test::param<Vector2FloatOperator>(wire, "splineValueRange").set({0, 3});
    test::setFloat(wire, "tangentDelta", 0.01f);
    test::setVector(wire, "mapAxis", {0, 1, 0});
    test::setVector(wire, "upAxis", {0, 0, 1});
    wire.execute();
    ASSERT_NE(wire.program(), 0u);
    const GLuint texture = wire.dataTexture();

    // Four rows of four RGB texels make 48 floats. The comparison below is exact, so the texture
    // has to return the floats unrounded.
    std::vector<float> uploaded(4 * 4 * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_FLOAT, uploaded.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(uploaded, wireDataRows(path, nullptr, {4, {0, 3}, 0.01f}));
    EXPECT_EQ(glGetUniformLocation(wire.program(), "glossMap"), -1) << "no gloss map yet";

    // The three changes that follow touch more and more: the scale rebuilds nothing that is
    // checked, the gloss map flag changes the program but not the texture, and the resolution
    // changes the number of rows and so needs a new texture.
    test::setFloat(wire, "scale", 3);
    wire.execute();
    EXPECT_EQ(wire.dataTexture(), texture) << "the scale is a uniform only";

    test::setInt(wire, "useGlossMap", 1);
    wire.execute();
    EXPECT_NE(glGetUniformLocation(wire.program(), "glossMap"), -1) << "rebuilt with the gloss map";
    EXPECT_EQ(wire.dataTexture(), texture) << "the rows stay";

    test::setInt(wire, "resolution", 8);
    wire.execute();
    EXPECT_NE(wire.dataTexture(), texture);
}

} // namespace
} // namespace zf
