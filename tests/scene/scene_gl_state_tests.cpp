// A whole scene leaves GL as it found it, and trees nested deeper than GL's stacks lose the
// state of their deepest nodes instead of corrupting their parents'.

#include <map>
#include <string>

#include "scene/material.h"
#include "scene/scene_transform.h"
#include "scene/scene_transform_uv.h"
#include "scene_fixture.h"
#include "scene_probe.h"

namespace zf {
namespace {

// Every piece of GL state the scene nodes touch, by name.
std::map<std::string, GLint> glStateSnapshot()
{
    std::map<std::string, GLint> s;
    // Reads one integer query into the map. The buffer holds four values because some queries
    // return more than one: GL_COLOR_WRITEMASK writes four and GL_POLYGON_MODE two, which would
    // overrun a single GLint. Only v[0] is kept, so those entries compare the red write flag and
    // the front-face mode.
    const auto get = [&](const char* name, GLenum what) {
        GLint v[4] = {};
        glGetIntegerv(what, v);
        s[name] = v[0];
    };
    get("matrix mode", GL_MATRIX_MODE);
    get("modelview depth", GL_MODELVIEW_STACK_DEPTH);
    get("projection depth", GL_PROJECTION_STACK_DEPTH);
    get("attribute depth", GL_ATTRIB_STACK_DEPTH);
    get("client attribute depth", GL_CLIENT_ATTRIB_STACK_DEPTH);
    get("active texture", GL_ACTIVE_TEXTURE);
    get("program", GL_CURRENT_PROGRAM);
    get("blend source", GL_BLEND_SRC_RGB);
    get("blend destination", GL_BLEND_DST_RGB);
    get("depth function", GL_DEPTH_FUNC);
    get("depth writes", GL_DEPTH_WRITEMASK);
    get("polygon mode", GL_POLYGON_MODE);
    get("cull face", GL_CULL_FACE_MODE);
    get("framebuffer", GL_FRAMEBUFFER_BINDING);
    get("viewport width", GL_VIEWPORT);
    get("colour writes", GL_COLOR_WRITEMASK);
    // These are capabilities, so they are read with glIsEnabled rather than through get. The
    // client-side arrays (vertex, normal, colour) answer to the same call and can share the table.
    const std::pair<const char*, GLenum> enables[] = {
        {"lighting", GL_LIGHTING}, {"blend", GL_BLEND},           {"depth test", GL_DEPTH_TEST},
        {"cull", GL_CULL_FACE},    {"fog", GL_FOG},               {"alpha test", GL_ALPHA_TEST},
        {"colour material", GL_COLOR_MATERIAL}, {"vertex array", GL_VERTEX_ARRAY}, {"normal array", GL_NORMAL_ARRAY},
        {"colour array", GL_COLOR_ARRAY}, {"polygon offset", GL_POLYGON_OFFSET_FILL}};
    for (const auto& [name, cap] : enables)
        s[name] = glIsEnabled(cap);
    // GL numbers its lights consecutively, so light i is GL_LIGHT0 + i. Every light the scene may
    // use is recorded, not just those a given scene switches on.
    for (int i = 0; i < maxSceneLights; ++i)
        s["light " + std::to_string(i)] = glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + i));
    // Texture enables, bindings and matrix stacks belong to the active unit, and the coordinate
    // array to the client active unit, so both selectors must move before each round of queries.
    // The caller's active unit was stored above, before this loop starts changing it.
    for (int unit = 0; unit < 5; ++unit) {
        const std::string u = "unit " + std::to_string(unit) + " ";
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        s[u + "texture 2D"] = glIsEnabled(GL_TEXTURE_2D);
        s[u + "coordinate array"] = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        s[u + "generated s"] = glIsEnabled(GL_TEXTURE_GEN_S);
        s[u + "generated q"] = glIsEnabled(GL_TEXTURE_GEN_Q);
        get((u + "binding").c_str(), GL_TEXTURE_BINDING_2D);
        get((u + "matrix depth").c_str(), GL_TEXTURE_STACK_DEPTH);
    }
    // The snapshot must not alter what it measures, so the unit stored before the loop is selected
    // again. The stored value is already the enum: the two GL_TEXTURE0 terms cancel, and a stored
    // GL_TEXTURE1 gives GL_TEXTURE1 back.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + s["active texture"] - GL_TEXTURE0));
    // The client unit is not one of the recorded entries; every snapshot leaves it at unit 0.
    glClientActiveTexture(GL_TEXTURE0);
    // Generic vertex attribute arrays have no capability for glIsEnabled, so each index is asked
    // for its own enabled flag. Indices 0 to 3 are covered.
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        GLint on = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        s["attribute array " + std::to_string(attribute)] = on;
    }
    return s;
}

class SceneGlStateTest : public test::SceneTest {};

// Every scene class at least once: lights (one casting a shadow), fog, material, style, depth, texture matrices, a
// texture, transforms and copies, the normal mapper, the wire deformation and dust.
const char* const everyClass = R"(      PointLight
        ambientColor = #202020ff
        diffuseColor = #ffffffff
        intensity = (1, 1, 1)
        attenuation = (1, 0, 0)
        lightOn = 1
        SpotLight
          diffuseColor = #ff0000ff
          intensity = (1, 1, 1)
          attenuation = (1, 0, 0)
          lightOn = 1
        Fog
          fogMode = 9729
          fogStart = 10
          fogEnd = 50
          Material
            diffuse = #ffffffff
            shininess = 10
            blendEnabled = 1
            srcColorFactor = 1
            dstColorFactor = 1
            DrawStyle
              faceMode = 2
              fillMode = 1
              alphaFunc = 519
              lineWidth = 1
              ZBuffer
                depthMode = 1
                depthFunc = 515
                SceneTransformUV
                  textureUnit = -1
                  uvScale = (2, 2, 1)
                  SetTexture
                    textureUnit = 1
                    uvSet = 1
                    wrapS = 10497
                    wrapT = 10497
                    SceneAdd
                      SceneTransform
                        rotation = (0.3, 0.2, 0.1)
                        scale = (1, 2, 1)
                        SceneMultiply
                          instanceCount = 3
                          stepTranslation = (0.5, 0, 0)
                          stepScale = (1, 1, 1)
                          SceneNormalMapper
                            parallaxScale = 0.04
                            MeshToScene
                              billboard = 0
                              MeshCalcTBNSpace
                                Torus
                                  segments = (8, 6)
                                  radii = (1, 0.3)
                                  sweep = (360, 360)
                            texture: BitmapToRender
                              magFilter = 9729
                              Rect
                                size = (256, 256)
                                color = #ffffffff
                            BitmapToRender
                              magFilter = 9729
                              Rect
                                size = (256, 256)
                                color = #8080ffff
                      SceneWireDeform
                        mapAxis = (0, 1, 0)
                        upAxis = (0, 0, 1)
                        uLength = 1
                        resolution = 8
                        splineValueRange = (-1, 1)
                        tangentDelta = 0.01
                        scale = 1
                        MeshToScene
                          billboard = 1
                          Cube
                            segments = (2, 4, 2)
                            size = (0.2, 1, 0.2)
                        SplineLine
                          direction = (1, 0, 0)
                      SceneDustParticles
                        particleCount = 50
                        seed = 1
                        gridSize = 5
                        sizeRange = (0.1, 0.2)
                        focusRange = 1
                        textureCells = (1, 1)
                        waveThickness = 1
                        BitmapToRender
                          magFilter = 9729
                          Rect
                            size = (256, 256)
                            color = #ffffffff
                    BitmapToRender
                      magFilter = 9729
                      Rect
                        size = (256, 256)
                        color = #ff8000ff
)";

TEST_F(SceneGlStateTest, AWholeSceneLeavesGlAsItFoundIt)
{
    // The scene text is indented by six spaces, which makes its outermost node a child of the
    // Camera that cameraOver writes.
    const auto project = load(test::cameraOver(everyClass));
    SceneToRender& root = test::first<SceneToRender>(*project);
    // Executing comes before the first snapshot and before stderr is captured, so whatever it does
    // to GL or prints is not charged to the draw.
    root.execute();
    // Gives the baseline a known matrix mode, so a draw that ends in another mode shows up as a
    // difference.
    glMatrixMode(GL_MODELVIEW);
    const std::map<std::string, GLint> before = glStateSnapshot();
    testing::internal::CaptureStderr();
    root.drawToScreen();
    const std::string messages = testing::internal::GetCapturedStderr();
    const std::map<std::string, GLint> after = glStateSnapshot();
    // Both snapshots build the same fixed set of keys, so at() finds each name. The name is
    // printed with a mismatch, which tells which piece of state leaked.
    for (const auto& [name, value] : before)
        EXPECT_EQ(after.at(name), value) << name;
    EXPECT_EQ(messages, "") << "every program built and nothing overflowed";
}

// Each case stacks many nodes of one class above a probe. GL guarantees only 16 attribute levels,
// 2 texture matrix levels and 32 modelview levels, and a driver may offer more. The depths of 40,
// 40 and 80 have to exceed the driver's real limits, or the warning expected below is never
// printed.
TEST_F(SceneGlStateTest, TreesDeeperThanGlsStacksLoseOnlyTheirDeepestState)
{
    // make adds one configured node to the given tree and returns a reference to it; depth is how
    // many of them are chained.
    struct Case {
        const char* what;
        std::function<SceneOperator&(test::Tree&)> make;
        int depth;
    };
    const Case cases[] = {
        {"materials (attribute stack)", [](test::Tree& t) -> SceneOperator& { return t.make<Material>(); }, 40},
        {"texture transforms (texture matrix stack)",
         [](test::Tree& t) -> SceneOperator& {
             // Every texture unit has its own matrix stack, so all the nodes name unit 0 and pile
             // up on a single one.
             auto& uv = t.make<SceneTransformUV>();
             test::setInt(uv, "textureUnit", 0);
             return uv;
         },
         40},
        {"transforms (modelview stack)",
         [](test::Tree& t) -> SceneOperator& {
             auto& move = t.make<SceneTransform>();
             // A unit scale keeps the product of 80 nested scales at exactly 1, so only the depth
             // is being tested.
             test::setVector(move, "scale", {1, 1, 1});
             return move;
         },
         80},
    };
    for (const Case& c : cases) {
        test::Tree t;
        test::Probe& probe = t.make<test::Probe>();
        // The chain grows upwards from the probe: each new node takes the current top as its input
        // and becomes the top. With depth 40, the probe ends up below 40 nodes and top is the
        // outermost one, where rendering starts.
        SceneOperator* top = &probe;
        for (int i = 0; i < c.depth; ++i) {
            SceneOperator& node = c.make(t);
            connect(*top, node);
            top = &node;
        }
        glMatrixMode(GL_MODELVIEW);
        const std::map<std::string, GLint> before = glStateSnapshot();
        testing::internal::CaptureStderr();
        renderScene(*top);
        const std::string messages = testing::internal::GetCapturedStderr();
        // A push onto a full stack or a pop from an empty one records a GL error that stays until
        // it is read, so one query after the walk covers all of it. It runs before the second
        // snapshot, whose own queries therefore cannot affect it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what << ": no push or pop failed";
        // The probe is the deepest node, so this shows that the walk carries on past the level
        // where the stack is full.
        EXPECT_TRUE(probe.wasDrawn()) << c.what;
        EXPECT_NE(messages.find("nested too deeply"), std::string::npos) << c.what;
        const std::map<std::string, GLint> after = glStateSnapshot();
        // Includes the stack depths themselves: a level that skipped its push but still popped, or
        // the reverse, would leave them unequal.
        for (const auto& [name, value] : before)
            EXPECT_EQ(after.at(name), value) << c.what << ": " << name;
    }
}

} // namespace
} // namespace zf
