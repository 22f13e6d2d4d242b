// Camera, transforms, copies and lights: where things end up.

#include <cmath>

#include "scene/camera.h"
#include "scene/mesh_to_scene.h"
#include "scene/point_light.h"
#include "scene/scene_add.h"
#include "scene/scene_multiply.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform.h"
#include "scene_fixture.h"
#include "scene_probe.h"

namespace zf {
namespace {

using test::Probe;
using test::Tree;

// Compares computed placements with numbers worked out by hand, in two ways. The plain tests call
// the frustum and matrix functions directly. The fixture tests build a small tree, hang a probe
// under the node in question and walk it with renderScene, which runs a light pass before the draw
// pass. While the walk is inside the probe, its look callback copies the current GL state into
// locals of the test, and the expectations read those locals afterwards. A callback must therefore
// be set before the walk and must not run once its locals are gone.
class PlacementTest : public test::SceneTest {};

// The values give a lens whose frustum is easy to check: at near plane 1 and 45 degrees it spans
// -0.5 to 0.5 both ways, as in the plain case below. The child is connected as the camera's first
// input.
Camera& makeCamera(Tree& t, Probe& child, Vector3 eye, Vector3 target)
{
    auto& camera = t.add<Camera>({&child});
    test::setVector(camera, "eye", eye);
    test::setVector(camera, "target", target);
    test::setFloat(camera, "fieldOfView", 45);
    test::setFloat(camera, "nearPlane", 1);
    test::setFloat(camera, "farPlane", 100);
    test::setFloat(camera, "aspect", 1);
    test::param<Vector2FloatOperator>(camera, "zoom").set({1, 1});
    return camera;
}

TEST(CameraFrustum, TheWholeAngleGivesTheHalfHeight)
{
    struct Case {
        const char* what;
        CameraLens lens;
        Frustum expected;
    };
    // tan(45 deg) computed with 3.1416 for pi is 1.0000037.
    const Case cases[] = {
        {"plain", {45, 1, 100, 1, {1, 1}, {0, 0}}, {-0.5, 0.5, -0.5, 0.5, 1, 100}},
        {"aspect 2 widens", {45, 1, 100, 2, {1, 1}, {0, 0}}, {-1, 1, -0.5, 0.5, 1, 100}},
        {"zoom 2 halves every plane", {45, 1, 100, 1, {2, 2}, {0, 0}}, {-0.25, 0.25, -0.25, 0.25, 1, 100}},
        {"lens shift moves the centre by a half width", {45, 1, 100, 1, {1, 1}, {1, 0}}, {0, 1, -0.5, 0.5, 1, 100}},
    };
    for (const Case& c : cases) {
        const Frustum f = cameraFrustum(c.lens);
        // The tolerance has to absorb the rounded pi: at aspect 2 the right plane is off by about
        // 0.0000037, which is below 0.00001. The near plane goes through no tangent and is
        // compared exactly.
        EXPECT_NEAR(f.left, c.expected.left, 1e-5) << c.what;
        EXPECT_NEAR(f.right, c.expected.right, 1e-5) << c.what;
        EXPECT_NEAR(f.bottom, c.expected.bottom, 1e-5) << c.what;
        EXPECT_NEAR(f.top, c.expected.top, 1e-5) << c.what;
        EXPECT_EQ(f.nearPlane, c.expected.nearPlane) << c.what;
    }
}

// Seen from +z, a quarter turn of roll carries the up vector from +y to +x. With the eye straight
// below the target the roll of 1.0 has no effect, and the result is exactly (0, 1, 0).
TEST(CameraUp, RollTurnsTheUpVectorUnlessLookingStraightUpOrDown)
{
    const Vector3 rolled = cameraUpVector({0, 0, 5}, {0, 0, 0}, 1.5708f);
    EXPECT_NEAR(rolled.x, 1, 1e-4);
    EXPECT_NEAR(rolled.y, 0, 1e-4);
    const Vector3 below = cameraUpVector({0, -5, 0}, {0, 0, 0}, 1.0f);
    EXPECT_EQ(below.x, 0.0f);
    EXPECT_EQ(below.y, 1.0f);
    EXPECT_EQ(below.z, 0.0f);
}

TEST_F(PlacementTest, CameraSetsTheProjectionAndViewAndRecordsWhereItIs)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    Camera& camera = makeCamera(t, probe, {1, 2, 3}, {1, 2, 0});
    test::param<Vector2FloatOperator>(camera, "lensShift").set({1, 0});
    Matrix4 projection, view;
    probe.look = [&](SceneRenderContext& c) {
        // The callback runs in the light pass too, where the camera has not set its projection, so
        // the matrices are taken from the draw pass.
        if (c.pass != ScenePass::drawPass)
            return;
        projection = test::glMatrix(GL_PROJECTION_MATRIX);
        view = test::glMatrix(GL_MODELVIEW_MATRIX);
    };
    renderScene(camera);
    // glFrustum(0, 1, -0.5, 0.5, 1, 100): 2n / (r - l), 2n / (t - b), (r + l) / (r - l).
    EXPECT_NEAR(projection.m[0], 2, 1e-4);
    EXPECT_NEAR(projection.m[5], 2, 1e-4);
    EXPECT_NEAR(projection.m[8], 1, 1e-4);
    // Looking down -z from (1, 2, 3): the view only translates.
    EXPECT_NEAR(view.m[12], -1, 1e-5);
    EXPECT_NEAR(view.m[13], -2, 1e-5);
    EXPECT_NEAR(view.m[14], -3, 1e-5);
    // This refers to an element of the probe's seen vector. Another walk would append to that
    // vector and could leave the reference dangling, so read it before rendering again.
    const Matrix4& toWorld = probe.drawn().cameraToWorld;
    EXPECT_NEAR(toWorld.m[12], 1, 1e-5);
    EXPECT_NEAR(toWorld.m[13], 2, 1e-5);
    EXPECT_NEAR(toWorld.m[14], 3, 1e-5);
    // The light walk sets the view as well, but leaves the projection alone.
    EXPECT_EQ(probe.seen.front().pass, ScenePass::lightPass);
    EXPECT_NEAR(probe.seen.front().cameraToWorld.m[14], 3, 1e-5);
}

// The clear colour has its bytes in the order alpha, blue, green, red, so 0xff0000ff is opaque
// red. Masks 1 and 3 must turn the picture red, while mask 0 must leave its red channel at 0.
TEST_F(PlacementTest, CameraClearsByItsMask)
{
    struct Case {
        int mask;
        bool cleared;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        Tree t;
        Probe& probe = t.make<Probe>();
        Camera& camera = makeCamera(t, probe, {0, 0, 5}, {0, 0, 0});
        test::setInt(camera, "clearMask", c.mask);
        test::setColor(camera, "clearColor", 0xff0000ffu);
        SceneToRender& root = t.add<SceneToRender>({&camera});
        const std::vector<Rgba8> pixels = drawOffscreen(root, {4, 4});
        EXPECT_EQ(pixels[5].r, c.cleared ? 255 : 0) << "clearMask " << c.mask;
    }
}

// The point (2, 0, 0) lies 1 to the right of the pivot (1, 0, 0). A quarter turn about z swings
// that offset to +y, which gives (1, 1, 0); turning about the origin would give (0, 2, 0) instead.
TEST(SceneTransformMatrix, RotatesAndScalesAboutThePivot)
{
    const Matrix4 m = transformAboutPivot({0, 0, 0}, {0, 0, 1.5707963f}, {1, 1, 1}, {1, 0, 0});
    const Vector3 p = transformPoint(m, {2, 0, 0});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_NEAR(p.z, 0, 1e-6);
    const Matrix4 s = transformAboutPivot({5, 0, 0}, {0, 0, 0}, {2, 2, 2}, {1, 0, 0});
    const Vector3 q = transformPoint(s, {2, 0, 0});
    EXPECT_NEAR(q.x, 8, 1e-6) << "scaled about the pivot to 3, then moved by 5";
}

// Draws the copies from an identity modelview; the x of each copy of the probe, in order.
std::vector<float> copyPositionsX(SceneMultiply& copies, Probe& probe)
{
    std::vector<float> xs;
    probe.look = [&](SceneRenderContext& c) {
        if (c.pass == ScenePass::drawPass)
            xs.push_back(test::glMatrix(GL_MODELVIEW_MATRIX).m[12]);
    };
    // The copies multiply onto whatever modelview is current. Starting from identity makes element
    // 12, the x translation, the offset of the copy alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderScene(copies);
    // The callback holds a reference to xs, which dies on return. Callers render the same probe
    // again, so a callback left in place would write to a dead vector.
    probe.look = nullptr;
    return xs;
}

TEST_F(PlacementTest, SceneMultiplyDrawsCopiesOneStepApartAndKeepsThemAtCountZero)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    auto& copies = t.add<SceneMultiply>({&probe});
    test::setInt(copies, "instanceCount", 3);
    test::setVector(copies, "stepTranslation", {1, 0, 0});
    test::setVector(copies, "stepScale", {2, 2, 2});
    // Copy k sits under step^k with step = T(1, 0, 0) S(2): x = 0, 1, 1 + 2.
    EXPECT_EQ(copyPositionsX(copies, probe), (std::vector<float>{0, 1, 3}));
    // The seen vector also holds contexts from outside the draw pass, so this loop covers more
    // calls than the positions compared above.
    for (std::size_t i = 0; i < probe.seen.size(); ++i)
        EXPECT_EQ(probe.seen[i].accumulatedScale.x, 2.0f) << "each copy scales by the step once, not k times";

    test::setInt(copies, "instanceCount", 0);
    // Emptying passes alone puts it out of step with seen. The probe's drawn() pairs the two by
    // index, so it must not be used after this point.
    probe.passes.clear();
    renderScene(copies);
    EXPECT_TRUE(probe.passes.empty()) << "count 0 draws nothing";
    EXPECT_EQ(copies.instanceCount(), 3u) << "but keeps the copies it had";
}

// A child that changes every frame (an animated transform under the copies) makes no new
// copies: the same ones draw it as it is. New steps or a new count make new copies.
TEST_F(PlacementTest, SceneMultiplyMakesNewCopiesOnlyForNewStepsOrCount)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    auto& copies = t.add<SceneMultiply>({&probe});
    test::setInt(copies, "instanceCount", 2);
    test::setVector(copies, "stepTranslation", {1, 0, 0});
    copies.execute();
    // The address stands for the identity of the copy: copies made anew would normally live
    // elsewhere.
    const SceneTransform* first = &copies.instance(0);

    probe.invalidate(); // the child changed
    copies.execute();
    EXPECT_EQ(&copies.instance(0), first) << "the same copies";
    EXPECT_EQ(copyPositionsX(copies, probe), (std::vector<float>{0, 1}));

    // Here the positions are the evidence rather than the address, because new copies may be given
    // the storage the old ones have just released. A stale step would still give x = 1 for the
    // second copy.
    test::setVector(copies, "stepTranslation", {2, 0, 0});
    copies.execute();
    EXPECT_EQ(copyPositionsX(copies, probe), (std::vector<float>{0, 2})) << "new steps, new copies";
    test::setInt(copies, "instanceCount", 3);
    copies.execute();
    EXPECT_EQ(copies.instanceCount(), 3u);
}

// The matrix carries a rotation and an uneven scale, so its first twelve elements can match
// identity only if the call resets them. Calling with the projection stack selected shows that the
// function works on the modelview and then returns to the caller's matrix mode.
TEST_F(PlacementTest, BillboardKeepsOnlyTheTranslation)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Matrix4 placed = compose({1, 2, 3}, {0.3f, 0.5f, 0.7f}, {2, 3, 4});
    glLoadMatrixf(placed.m);
    glMatrixMode(GL_PROJECTION);
    makeModelviewBillboard();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    const Matrix4 m = test::glMatrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.m[i], identity().m[i]) << "element " << i;
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    // The mode is still projection here, and glPopMatrix acts on the selected stack. Without this
    // line the pop would hit the projection stack and leave the billboard matrix on the modelview.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

TEST_F(PlacementTest, PointLightColourPlacementAndNumbering)
{
    Tree t;
    Probe& probe = t.make<Probe>();
    auto& off = t.add<PointLight>({});
    test::setInt(off, "lightOn", 0);
    auto& on = t.add<PointLight>({&probe});
    test::setInt(on, "lightOn", 1);
    // The intensity of 0.5 scales the ambient colour but not its alpha: 255 / 255 * 0.5 = 0.5, 128
    // / 255 * 0.5 = 0.2509804, and alpha stays 1.
    test::setColor(on, "ambientColor", 0xff0080ffu); // (255, 128, 0, 255)
    test::setVector(on, "intensity", {0.5f, 1, 1});
    test::setVector(on, "attenuation", {1, 0.5f, 0.25f});
    auto& moved = t.add<SceneTransform>({&on});
    test::setVector(moved, "translation", {4, 5, 1});
    test::setVector(moved, "scale", {1, 1, 1});
    auto& group = t.add<SceneAdd>({&off, &moved});
    Camera& camera = makeCamera(t, probe, {0, 0, 5}, {0, 0, 0});
    // With its first input dropped, the camera reaches the probe solely through the light.
    // Otherwise the probe would be visited twice in each pass and the pass list at the end would
    // not match.
    camera.inputs.clear(); // look at the group instead of the probe
    connect(group, camera);

    float ambient[4] = {}, position[4] = {}, linear = 0;
    // Starts as true so that the expectation below fails if the callback never runs in the draw
    // pass.
    bool secondOn = true;
    probe.look = [&](SceneRenderContext& c) {
        if (c.pass != ScenePass::drawPass)
            return;
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        // GL stores a light's position in eye space, so the value read back already includes the
        // camera's view: (4, 5, 1) - (0, 0, 5) = (4, 5, -4).
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &linear);
        secondOn = glIsEnabled(GL_LIGHT1);
    };
    const SceneRenderContext after = renderScene(camera);
    EXPECT_EQ(after.lightCount, 2) << "the light that is off counts too";
    EXPECT_FALSE(secondOn) << "the light that is on took GL_LIGHT0";
    EXPECT_FLOAT_EQ(ambient[0], 0.5f);
    EXPECT_FLOAT_EQ(ambient[1], 0.2509804f);
    EXPECT_FLOAT_EQ(ambient[2], 0.0f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_EQ(linear, 0.5f);
    // World point (4, 5, 1) seen from (0, 0, 5) looking at the origin.
    EXPECT_NEAR(position[0], 4, 1e-5);
    EXPECT_NEAR(position[1], 5, 1e-5);
    EXPECT_NEAR(position[2], -4, 1e-5);
    EXPECT_EQ(position[3], 1.0f);
    EXPECT_EQ(probe.passes, (std::vector<ScenePass>{ScenePass::lightPass, ScenePass::drawPass}))
        << "a light's children are walked in every pass";
}

} // namespace
} // namespace zf
