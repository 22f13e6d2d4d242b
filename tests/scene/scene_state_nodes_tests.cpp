// The render-state nodes: what GL state each sets for its subtree, in which passes, and
// that it is gone again afterwards.

#include "render/effect_fixture.h"
#include "scene/draw_style.h"
#include "scene/fog.h"
#include "scene/material.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform_uv.h"
#include "scene/set_texture.h"
#include "scene/z_buffer.h"
#include "scene_probe.h"

namespace zf {
namespace {

using test::Probe;
using test::Tree;

// Checks that each state node sets its GL state for the subtree and takes it away again. Every
// test puts a probe under one node, sets the node's parameters by name and walks it with
// renderScene, which visits the probe once in the light pass and once in the draw pass. The
// probe's callback copies GL state into locals while the node is in effect, and queries made after
// the walk show what was put back. Callbacks that switch the active texture unit must switch back,
// because the rest of the walk shares that state.
class StateNodesTest : public test::GlTest {};

GLint glInt(GLenum what)
{
    // GL may write more than one integer for some queries, two for the polygon mode for example,
    // so the array leaves room and the first value is returned.
    GLint v[4] = {};
    glGetIntegerv(what, v);
    return v[0];
}

// Face mode 0 shows front faces and culls the back, 1 does the reverse, and 2 shows both without
// culling. Fill modes 0, 1 and 2 mean points, lines and filled, and apply only to the faces shown:
// case {1, 1} draws back faces as lines and leaves the front at fill.
TEST_F(StateNodesTest, DrawStyleSetsFacesFillAndCulling)
{
    struct Case {
        int faceMode, fillMode;
        GLint frontMode, backMode;
        bool cull;
        GLint culledFace;
    };
    const Case cases[] = {
        {0, 2, GL_FILL, GL_FILL, true, GL_BACK},
        {1, 1, GL_FILL, GL_LINE, true, GL_FRONT},
        {2, 1, GL_LINE, GL_LINE, false, GL_BACK}, // both faces as wireframe, nothing culled
        {2, 0, GL_POINT, GL_POINT, false, GL_BACK},
        {7, 1, GL_LINE, GL_FILL, true, GL_BACK}, // unknown face modes act as 0
    };
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        auto& style = t.add<DrawStyle>({&probe});
        test::setInt(style, "faceMode", c.faceMode);
        test::setInt(style, "fillMode", c.fillMode);
        // GL rejects a comparison it does not know and a line width of 0, so both parameters get
        // valid values although they are not under test.
        test::setInt(style, "alphaFunc", GL_ALWAYS);
        test::setFloat(style, "lineWidth", 1);
        // This query returns the front mode and then the back mode, so it needs two elements.
        GLint modes[2] = {};
        bool cull = false;
        GLint culled = 0;
        probe.look = [&](SceneRenderContext& ctx) {
            if (ctx.pass != ScenePass::drawPass)
                return;
            glGetIntegerv(GL_POLYGON_MODE, modes);
            cull = glIsEnabled(GL_CULL_FACE);
            culled = glInt(GL_CULL_FACE_MODE);
        };
        renderScene(style);
        SCOPED_TRACE(testing::Message() << "faceMode " << c.faceMode << ", fillMode " << c.fillMode);
        EXPECT_EQ(modes[0], c.frontMode);
        EXPECT_EQ(modes[1], c.backMode);
        EXPECT_EQ(cull, c.cull);
        EXPECT_EQ(culled, c.culledFace);
        GLint after[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, after);
        EXPECT_EQ(after[0], GL_FILL);
        EXPECT_EQ(after[1], GL_FILL);
    }
}

TEST_F(StateNodesTest, ZBufferModes)
{
    struct Case {
        int depthMode;
        bool test;
        bool writes;
    };
    // Starting from depth testing off and writes on: mode 1 tests without writing, mode 5
    // only sets the comparison.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {5, false, true}};
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        auto& z = t.add<ZBuffer>({&probe});
        test::setInt(z, "depthMode", c.depthMode);
        test::setInt(z, "depthFunc", GL_GREATER);
        // The name hides the test library's namespace, but lookup in front of :: ignores
        // variables, so testing::Message below still resolves.
        bool testing = false;
        GLint writes = 0, func = 0;
        probe.look = [&](SceneRenderContext& ctx) {
            if (ctx.pass != ScenePass::drawPass)
                return;
            testing = glIsEnabled(GL_DEPTH_TEST);
            writes = glInt(GL_DEPTH_WRITEMASK);
            func = glInt(GL_DEPTH_FUNC);
        };
        // Sets the starting point the table assumes. Mode 5 leaves testing and writing as they
        // were, so its expected values would otherwise depend on what ran before.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        renderScene(z);
        SCOPED_TRACE(testing::Message() << "depthMode " << c.depthMode);
        EXPECT_EQ(testing, c.test);
        EXPECT_EQ(writes != 0, c.writes);
        EXPECT_EQ(func, GL_GREATER);
        // GL_LESS is GL's initial comparison, so finding it again shows that GL_GREATER did not
        // outlast the walk.
        EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LESS) << "put back";
    }
}

TEST_F(StateNodesTest, FogActsInTheDrawPassOnly)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    auto& fog = t.add<Fog>({&probe});
    test::setInt(fog, "fogMode", GL_LINEAR);
    test::setFloat(fog, "fogStart", 2);
    test::setFloat(fog, "fogEnd", 9);
    // Gets one entry for each visit, so its order matches the probe's passes: off in the light
    // pass, on in the draw pass.
    std::vector<bool> fogOn;
    float end = 0;
    probe.look = [&](SceneRenderContext& ctx) {
        fogOn.push_back(glIsEnabled(GL_FOG));
        // GL's initial fog end is 1, so reading 9 here proves that the node's own value arrived.
        if (ctx.pass == ScenePass::drawPass)
            glGetFloatv(GL_FOG_END, &end);
    };
    renderScene(fog);
    EXPECT_EQ(probe.passes, (std::vector<ScenePass>{ScenePass::lightPass, ScenePass::drawPass}));
    EXPECT_EQ(fogOn, (std::vector<bool>{false, true}));
    EXPECT_EQ(end, 9.0f);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(StateNodesTest, MaterialSetsColoursAndBlendsOnlyWhenAsked)
{
    for (int blend : {0, 1}) {
        Tree t;
        Probe& probe = t.make<Probe>();
        auto& material = t.add<Material>({&probe});
        test::setColor(material, "diffuse", 0xff0080ffu); // red 255, green 128, blue 0
        test::setFloat(material, "shininess", 17);
        test::setInt(material, "blendEnabled", blend);
        // The factors are chosen to expose a wrong order. GL takes source colour, destination
        // colour, source alpha, destination alpha; passing the parameters in their own order would
        // put GL_ZERO in the destination colour, where GL_ONE is expected below.
        test::setInt(material, "srcColorFactor", GL_ONE);
        test::setInt(material, "srcAlphaFactor", GL_ZERO);
        test::setInt(material, "dstColorFactor", GL_ONE);
        test::setInt(material, "dstAlphaFactor", GL_ONE_MINUS_SRC_ALPHA);
        float diffuse[4] = {}, shininess = 0;
        GLint src = 0, dst = 0, dstAlpha = 0;
        probe.look = [&](SceneRenderContext& ctx) {
            if (ctx.pass != ScenePass::drawPass)
                return;
            glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
            glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
            src = glInt(GL_BLEND_SRC_RGB);
            dst = glInt(GL_BLEND_DST_RGB);
            dstAlpha = glInt(GL_BLEND_DST_ALPHA);
        };
        renderScene(material);
        SCOPED_TRACE(testing::Message() << "blendEnabled " << blend);
        EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
        // The colour's bytes run alpha, blue, green, red from the top, so green is 0x80, which is
        // 128.
        EXPECT_FLOAT_EQ(diffuse[1], 128 / 255.0f);
        EXPECT_FLOAT_EQ(diffuse[2], 0.0f);
        EXPECT_EQ(shininess, 17.0f);
        if (blend) {
            // The parameters are source colour, source alpha, destination colour, destination
            // alpha; GL takes them in another order.
            EXPECT_EQ(src, GL_ONE);
            EXPECT_EQ(dst, GL_ONE);
            EXPECT_EQ(dstAlpha, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            // The scene without lights blends by alpha, and the material leaves that alone.
            EXPECT_EQ(src, GL_SRC_ALPHA);
            EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
}

TEST_F(StateNodesTest, SetTextureBindsOnItsUnitInTheDrawPassOnly)
{
    test::PictureSource texture(test::filled(2, 2, {10, 20, 30, 255}));
    struct Case {
        int unit;
        bool binds;
    };
    // Units other than 0 and 1 have no entry in the context: the child is drawn untouched.
    const Case cases[] = {{1, true}, {0, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        auto& set = t.add<SetTexture>({&probe, &texture});
        test::setInt(set, "textureUnit", c.unit);
        test::setInt(set, "uvSet", 1);
        // GL_REPEAT is GL's initial wrap mode, so clamping in s shows that the node really set the
        // parameter.
        test::setInt(set, "wrapS", GL_CLAMP_TO_EDGE);
        test::setInt(set, "wrapT", GL_REPEAT);
        std::vector<GLint> bound;
        GLint wrapS = 0;
        probe.look = [&](SceneRenderContext& ctx) {
            // Unit -1 does not exist in GL, so for that case the probe looks at unit 0 and expects
            // to find nothing bound there.
            const int unit = c.unit >= 0 ? c.unit : 0;
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            bound.push_back(glInt(GL_TEXTURE_BINDING_2D));
            // The wrap mode belongs to the bound texture object. With nothing bound, the query
            // would describe GL's default texture instead.
            if (ctx.pass == ScenePass::drawPass && bound.back() != 0)
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
            // Goes back to unit 0 because later binds in the walk act on the active unit, and the
            // check at the end would otherwise see the probe's own switch.
            glActiveTexture(GL_TEXTURE0);
        };
        const SceneRenderContext after = renderScene(set);
        SCOPED_TRACE(testing::Message() << "unit " << c.unit);
        // An assertion rather than an expectation, because the next lines index both entries.
        ASSERT_EQ(bound.size(), 2u) << "the child is rendered in both walks";
        EXPECT_EQ(bound[0], 0) << "nothing is bound in the light pass";
        EXPECT_EQ(bound[1], c.binds ? GLint(texture.getTexture()) : 0);
        if (c.binds) {
            EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
            // The index is valid because only the cases with units 0 and 1 bind. The context is
            // the copy taken inside the child, since the one returned by the walk has both units
            // disabled again.
            const TextureUnitState& state = probe.drawn().textureUnits[static_cast<std::size_t>(c.unit)];
            EXPECT_TRUE(state.enabled);
            EXPECT_EQ(state.uvSet, 1);
        }
        EXPECT_FALSE(after.textureUnits[0].enabled || after.textureUnits[1].enabled);
        EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    }
}

TEST_F(StateNodesTest, SceneTransformUVMultipliesTheTextureMatricesOfItsUnits)
{
    struct Case {
        int unit;
        bool unit0, unit1;
    };
    // A negative unit acts on units 0 and 1; a unit without a texture matrix on none.
    const Case cases[] = {{-1, true, true}, {1, false, true}, {0, true, false}, {99, false, false}};
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        auto& uv = t.add<SceneTransformUV>({&probe});
        test::setInt(uv, "textureUnit", c.unit);
        // The expected 0.25 is the plain translation: the scale of 2 acts on the coordinates
        // before they are moved, so it does not double the offset in element 12.
        test::setVector(uv, "uvTranslation", {0.25f, 0.5f, 0});
        test::setVector(uv, "uvScale", {2, 2, 1});
        float translation[2] = {};
        probe.look = [&](SceneRenderContext& ctx) {
            if (ctx.pass != ScenePass::drawPass)
                return;
            for (int unit = 0; unit < 2; ++unit) {
                // Each texture unit has its own matrix, and the query reads that of the active
                // unit.
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                translation[unit] = test::glMatrix(GL_TEXTURE_MATRIX).m[12];
            }
            glActiveTexture(GL_TEXTURE0);
        };
        renderScene(uv);
        SCOPED_TRACE(testing::Message() << "unit " << c.unit);
        EXPECT_EQ(translation[0], c.unit0 ? 0.25f : 0.0f);
        EXPECT_EQ(translation[1], c.unit1 ? 0.25f : 0.0f);
        // Each unit also has its own matrix stack, so the pop has to be checked on both. Depth 1
        // means that just the base matrix is left, and a zero offset means that it was not
        // altered.
        for (int unit = 0; unit < 2; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            EXPECT_EQ(glInt(GL_TEXTURE_STACK_DEPTH), 1) << "unit " << unit << " popped";
            EXPECT_EQ(test::glMatrix(GL_TEXTURE_MATRIX).m[12], 0.0f);
        }
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

} // namespace
} // namespace zf
