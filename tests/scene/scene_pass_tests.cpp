// The scene render pass: a light walk, the shadow loop, the draw walk, the no-light fallback,
// and nodes that put back what they change for their subtree.

#include "render/effect_fixture.h"
#include "scene/camera.h"
#include "scene/point_light.h"
#include "scene/scene_add.h"
#include "scene/scene_normal_mapper.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform.h"
#include "scene/set_texture.h"
#include "scene_probe.h"

namespace zf {
namespace {

using test::Probe;
using test::Tree;

// Derives from GlTest directly because these trees are assembled in code, not loaded from scene
// text.
class ScenePassTest : public test::GlTest {};

TEST_F(ScenePassTest, WithoutLightsTheSceneShowsItsEmissionWithAlphaBlending)
{
    Probe probe;
    // Everything starts at the opposite of what is expected, so a callback that never ran in the
    // draw pass would fail the checks.
    float emission[4] = {};
    GLint blendSource = 0;
    bool lighting = false, blending = false;
    // The state has to be read from inside the walk, since the pass has restored it by the time
    // renderScene returns. The callback also runs in the light pass, which is skipped here.
    probe.look = [&](SceneRenderContext& c) {
        if (c.pass != ScenePass::drawPass)
            return;
        lighting = glIsEnabled(GL_LIGHTING);
        blending = glIsEnabled(GL_BLEND);
        glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    };
    const SceneRenderContext after = renderScene(probe);

    EXPECT_EQ(after.lightCount, 0);
    // With no light there is nothing for the shadow loop to do, so the probe is visited exactly
    // twice.
    EXPECT_EQ(probe.passes, (std::vector<ScenePass>{ScenePass::lightPass, ScenePass::drawPass}));
    EXPECT_TRUE(lighting);
    EXPECT_TRUE(blending);
    EXPECT_EQ(blendSource, GL_SRC_ALPHA);
    for (float channel : emission)
        EXPECT_EQ(channel, 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "the pass pops what it set";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ScenePassTest, TwoLightsAreCountedOnDuringTheDrawAndOffAfterwards)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    // The probe hangs under the first light only, and the second light is a sibling with no input.
    // The probe can still see both, because the light walk has finished counting before the draw
    // walk starts.
    auto& first = t.add<PointLight>({&probe});
    auto& second = t.add<PointLight>({});
    for (PointLight* light : {&first, &second})
        test::setInt(*light, "lightOn", 1);
    auto& root = t.add<SceneAdd>({&first, &second});
    bool lightsOn[2] = {};
    probe.look = [&](SceneRenderContext& c) {
        if (c.pass == ScenePass::drawPass)
            for (int i = 0; i < 2; ++i)
                lightsOn[i] = glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i));
    };
    const SceneRenderContext after = renderScene(root);

    EXPECT_EQ(after.lightCount, 2);
    EXPECT_EQ(probe.drawn().lightCount, 2) << "the draw walk sees every light the light walk counted";
    EXPECT_TRUE(lightsOn[0] && lightsOn[1]);
    // The shadow loop asks the root once per light; no light casts a shadow, so no walk of
    // the tree happens in the shadow pass.
    EXPECT_EQ(probe.passes, (std::vector<ScenePass>{ScenePass::lightPass, ScenePass::drawPass}));
    // Checks every light GL may have been given, not just the two in use.
    for (int i = 0; i < maxSceneLights; ++i)
        EXPECT_FALSE(glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i))) << "light " << i;
}

TEST_F(ScenePassTest, NodesPutBackWhatTheyChangeInTheContextForTheirSubtree)
{
    // build wires the probe below the node under test and returns that node; changedInside judges
    // the context the probe saw while being drawn.
    struct Case {
        const char* what;
        std::function<Operator&(Tree&, Probe&)> build;
        std::function<bool(const SceneRenderContext&)> changedInside;
    };
    // The pictures are declared outside the loop because the builders capture them by reference
    // and they must outlive each case's tree. Only context fields are checked, so their pixels do
    // not matter.
    test::PictureSource base(test::filled(4, 4, {255, 255, 255, 255}));
    test::PictureSource normals(test::filled(4, 4, {128, 128, 255, 255}));
    const Case cases[] = {
        {"SceneTransform scales the accumulated scale",
         [](Tree& t, Probe& p) -> Operator& {
             auto& node = t.add<SceneTransform>({&p});
             // The scale starts at 1, so inside the node x becomes 1 * 2 = 2 and z becomes 1 * 4 =
             // 4. These small whole numbers are exact in floating point, so == is enough.
             test::setVector(node, "scale", {2, 3, 4});
             return node;
         },
         [](const SceneRenderContext& c) { return c.accumulatedScale.x == 2 && c.accumulatedScale.z == 4; }},
        {"SetTexture marks its unit and coordinate set",
         [&](Tree& t, Probe& p) -> Operator& {
             auto& node = t.add<SetTexture>({&p, &base});
             // Unit 1 and coordinate set 1 both differ from the resting state (disabled, set 0),
             // so the check cannot pass by accident.
             test::setInt(node, "textureUnit", 1);
             test::setInt(node, "uvSet", 1);
             test::setInt(node, "wrapS", GL_REPEAT);
             test::setInt(node, "wrapT", GL_REPEAT);
             return node;
         },
         [](const SceneRenderContext& c) { return c.textureUnits[1].enabled && c.textureUnits[1].uvSet == 1; }},
        {"SceneNormalMapper switches tangent space on and feeds uv0 to unit 0",
         [&](Tree& t, Probe& p) -> Operator& { return t.add<SceneNormalMapper>({&p, &base, &normals}); },
         [](const SceneRenderContext& c) { return c.useTangentSpace && c.textureUnits[0].enabled && c.textureUnits[0].uvSet == 0; }},
    };
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        Operator& node = c.build(t, probe);
        const SceneRenderContext after = renderScene(dynamic_cast<SceneOperator&>(node));
        // Stops here on failure, because the next check reads the context recorded during the
        // draw.
        ASSERT_TRUE(probe.wasDrawn()) << c.what;
        EXPECT_TRUE(c.changedInside(probe.drawn())) << c.what;
        // From here on the context returned after the whole walk is compared with its starting
        // values: no tangent space, scale 1, all units disabled on set 0.
        EXPECT_FALSE(after.useTangentSpace) << c.what;
        EXPECT_EQ(after.accumulatedScale.x, 1.0f) << c.what;
        EXPECT_EQ(after.accumulatedScale.z, 1.0f) << c.what;
        for (const TextureUnitState& unit : after.textureUnits) {
            EXPECT_FALSE(unit.enabled) << c.what;
            EXPECT_EQ(unit.uvSet, 0) << c.what;
        }
    }
}

TEST_F(ScenePassTest, NodesWithTheWrongNumberOfInputsDrawNothingBelowThem)
{
    test::PictureSource texture(test::filled(4, 4, {255, 255, 255, 255}));
    struct Case {
        const char* what;
        std::function<SceneOperator&(Tree&, Probe&)> build;
    };
    // Each builder passes the watched probe as the first input, so the node has a child it could
    // draw and only the input count is wrong.
    const Case cases[] = {
        {"SetTexture with only its child", [](Tree& t, Probe& p) -> SceneOperator& { return t.add<SetTexture>({&p}); }},
        {"Camera with two children",
         [](Tree& t, Probe& p) -> SceneOperator& { return t.add<Camera>({&p, &t.make<Probe>()}); }},
        {"SceneTransform with two children",
         [](Tree& t, Probe& p) -> SceneOperator& { return t.add<SceneTransform>({&p, &t.make<Probe>()}); }},
        {"SceneNormalMapper without its normal map",
         [&](Tree& t, Probe& p) -> SceneOperator& { return t.add<SceneNormalMapper>({&p, &texture}); }},
    };
    for (const Case& c : cases) {
        Tree t;
        Probe& probe = t.make<Probe>();
        renderScene(c.build(t, probe));
        // An empty list means that not even the light pass reached the probe.
        EXPECT_TRUE(probe.passes.empty()) << c.what;
    }
}

TEST_F(ScenePassTest, SceneToRenderNeedsExactlyOneSceneAndHasTheActiveTargetsSize)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    auto& drawsOne = t.add<SceneToRender>({&probe});
    drawsOne.drawToScreen();
    // One visit in the light pass and one in the draw pass.
    EXPECT_EQ(probe.passes.size(), 2u);

    // A fresh probe is used because the first one already has two passes recorded.
    Probe& other = t.make<Probe>();
    auto& drawsTwo = t.add<SceneToRender>({&other, &t.make<Probe>()});
    drawsTwo.drawToScreen();
    EXPECT_TRUE(other.passes.empty());
    EXPECT_EQ(drawsOne.getTexture(), 0u) << "it draws into whatever is bound and owns no texture";
}

} // namespace
} // namespace zf
