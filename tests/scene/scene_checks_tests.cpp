// The checks the project tools run on scenes: trees deeper than GL's stacks and values that
// only give broken pictures.

#include <gtest/gtest.h>

#include "scene/camera.h"
#include "scene/material.h"
#include "scene/point_light.h"
#include "scene/scene_checks.h"
#include "scene/scene_dust_particles.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform.h"
#include "scene/scene_transform_uv.h"
#include "scene/scene_wire_deform.h"
#include "scene_probe.h"
#include "spline/spline_line.h"

namespace zf {
namespace {

using test::Tree;

// `depth` nodes made by `make`, each over the one before, under a SceneToRender.
template <class Make>
std::vector<Operator*> chain(Tree& t, int depth, Make make)
{
    // The leaf is made first and so becomes owned[0]. The node directly above it is owned[1],
    // which the depth test relies on.
    Operator* top = &t.make<test::Probe>();
    for (int i = 0; i < depth; ++i) {
        Operator& node = make(t);
        // Each new node takes the tree so far as its input, so the last one made is on top. With
        // depth 0 the leaf would sit directly under the SceneToRender.
        connect(*top, node);
        top = &node;
    }
    t.add<SceneToRender>({top});
    // Borrowed pointers in order of creation; the tree must outlive the list.
    std::vector<Operator*> all;
    for (auto& op : t.owned)
        all.push_back(op.get());
    return all;
}

// Gives an empty string for no warnings, so a test can compare against "" and still see the full
// text when it fails.
std::string messages(const std::vector<SceneWarning>& warnings)
{
    std::string all;
    for (const SceneWarning& w : warnings)
        all += w.message + "\n";
    return all;
}

TEST(SceneChecks, TreesDeeperThanGlsStacksNameEachNodeThatLosesItsState)
{
    struct Case {
        const char* stack;
        // The two depths on either side of the limit: the last that passes and the first that
        // warns.
        int fits, tooDeep;
        std::function<Operator&(Tree&)> make;
    };
    // A matrix stack starts with one level in use, so a stack of n levels has room for n - 1
    // nested nodes and node n is one too many. The attribute stack also loses the levels already
    // taken before a scene begins.
    const Case cases[] = {
        {"attribute", checkedAttributeLevels - attributeLevelsBeforeAScene,
         checkedAttributeLevels - attributeLevelsBeforeAScene + 1, [](Tree& t) -> Operator& { return t.make<Material>(); }},
        {"modelview matrix", checkedModelviewLevels - 1, checkedModelviewLevels,
         [](Tree& t) -> Operator& { return t.make<SceneTransform>(); }},
        {"texture matrix", checkedTextureLevels - 1, checkedTextureLevels,
         [](Tree& t) -> Operator& { return t.make<SceneTransformUV>(); }},
    };
    for (const Case& c : cases) {
        // Both trees stay alive to the end of the loop body, because a warning points to a node of
        // its tree.
        Tree fits, tooDeep;
        EXPECT_EQ(messages(checkScenes(chain(fits, c.fits, c.make))), "") << c.stack;
        const std::vector<SceneWarning> warnings = checkScenes(chain(tooDeep, c.tooDeep, c.make));
        // One level too many must give exactly one warning. ASSERT stops here otherwise, as the
        // lines below read the first element.
        ASSERT_EQ(warnings.size(), 1u) << c.stack << ": " << messages(warnings);
        EXPECT_NE(warnings[0].message.find(std::string("GL's ") + c.stack + " stack"), std::string::npos)
            << warnings[0].message;
        EXPECT_EQ(warnings[0].node, tooDeep.owned[1].get()) << "the deepest node, the first above the leaf";
    }
}

TEST(SceneChecks, ValuesThatOnlyGiveBrokenPictures)
{
    struct Case {
        const char* what;
        // Builds the scene in the tree and fills the list that is passed to the checks.
        std::function<void(Tree&, std::vector<Operator*>&)> build;
        const char* expected; // part of the message, or "" for none
    };
    const auto scene = [](Tree& t, Operator& node, std::vector<Operator*>& all) {
        // Added before the list is gathered, so the list includes the root.
        t.add<SceneToRender>({&node});
        for (auto& op : t.owned)
            all.push_back(op.get());
    };
    // A wire along a straight path of that direction.
    const auto wire = [](Tree& t, Vector3 pathDirection, Vector3 mapAxis, Vector3 upAxis) -> Operator& {
        auto& path = t.make<SplineLine>();
        test::setVector(path, "direction", pathDirection);
        // The inputs are ordered: first what is to be deformed, then the path it follows.
        auto& node = t.add<SceneWireDeform>({&t.make<test::Probe>(), &path});
        test::setVector(node, "mapAxis", mapAxis);
        test::setVector(node, "upAxis", upAxis);
        // The same for each wire case, so that the cases differ only in path direction, mapAxis
        // and upAxis.
        test::param<Vector2FloatOperator>(node, "splineValueRange").set({0, 1});
        test::setFloat(node, "tangentDelta", 0.01f);
        return node;
    };
    // Directions matter, not lengths: up (0, 1, 0) lies along map axis (0, 2, 0), and up (0, 0, 1)
    // along path (0, 0, 3). In the last case the three are perpendicular and no warning may come.
    // The dust grids 0.5 and 10 lie on either side of the limit of 1.
    const Case cases[] = {
        {"dust grid below 1",
         [&](Tree& t, std::vector<Operator*>& all) {
             auto& dust = t.make<SceneDustParticles>();
             test::setFloat(dust, "gridSize", 0.5f);
             scene(t, dust, all);
         },
         "gridSize is below 1"},
        {"dust grid of 10",
         [&](Tree& t, std::vector<Operator*>& all) {
             auto& dust = t.make<SceneDustParticles>();
             test::setFloat(dust, "gridSize", 10);
             scene(t, dust, all);
         },
         ""},
        {"light without attenuation",
         [&](Tree& t, std::vector<Operator*>& all) { scene(t, t.make<PointLight>(), all); },
         "attenuation is (0, 0, 0)"},
        {"shininess 200",
         [&](Tree& t, std::vector<Operator*>& all) {
             auto& material = t.make<Material>();
             test::setFloat(material, "shininess", 200);
             scene(t, material, all);
         },
         "shininess 200 is outside 0 to 128"},
        {"up axis along the map axis",
         [&](Tree& t, std::vector<Operator*>& all) { scene(t, wire(t, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}), all); },
         "upAxis lies along mapAxis"},
        {"up axis along the path",
         [&](Tree& t, std::vector<Operator*>& all) { scene(t, wire(t, {0, 0, 3}, {0, 1, 0}, {0, 0, 1}), all); },
         "upAxis lies along the path"},
        {"a wire across its up axis",
         [&](Tree& t, std::vector<Operator*>& all) { scene(t, wire(t, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), all); },
         ""},
    };
    for (const Case& c : cases) {
        Tree t;
        std::vector<Operator*> all;
        c.build(t, all);
        const std::string found = messages(checkScenes(all));
        // No expected text means no warning of any kind. This needs its own branch, since
        // searching for an empty string succeeds in whatever text was found. Otherwise the
        // expected part has to occur somewhere, and further warnings do not fail the case.
        if (std::string(c.expected).empty())
            EXPECT_EQ(found, "") << c.what;
        else
            EXPECT_NE(found.find(c.expected), std::string::npos) << c.what << ": " << found;
    }
}

} // namespace
} // namespace zf
