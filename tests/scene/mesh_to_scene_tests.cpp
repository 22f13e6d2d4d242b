// MeshToScene: what it feeds OpenGL from the mesh record, and when it draws.

#include "mesh/mesh_operator.h"
#include "render/effect_fixture.h"
#include "scene/mesh_to_scene.h"
#include "scene/scene_to_render.h"
#include "scene/set_texture.h"
#include "scene_fixture.h"
#include "scene_probe.h"

namespace zf {
namespace {

using test::Tree;

// One quad covering -1..1 in x and y at z = 0, facing +z, whose two coordinate sets are each
// one point: uv0 everywhere (0.25, 0.5), uv1 everywhere (0.75, 0.5).
class TwoUvQuad : public MeshOperator {
public:
    int getTypeId() const override { return 994; }
    void execute() override
    {
        if (!isDirty())
            return;
        clearMesh();
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners)
            mesh_.vertices.push_back(makeVertex({c.x, c.y, 0}, {0, 0, 1}, {255, 255, 255, 255}, {0.25f, 0.5f}, {0.75f, 0.5f}));
        mesh_.quadCount = 1;
        clearDirty();
    }
};

class MeshToSceneTest : public test::SceneTest {};

// A texture whose left half is red and right half blue, on unit 1, fed from coordinate set 0
// or 1: the quad shows the colour at that set's point.
TEST_F(MeshToSceneTest, FeedsTheCoordinateSetTheContextAsksForToEachUnit)
{
    test::PictureSource halves(test::picture(2, 1, [](int x, int) {
        return x == 0 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255};
    }));
    for (const int uvSet : {0, 1}) {
        Tree t;
        auto& quad = t.make<TwoUvQuad>();
        auto& draw = t.add<MeshToScene>({&quad});
        auto& set = t.add<SetTexture>({&draw, &halves});
        test::setInt(set, "textureUnit", 1);
        test::setInt(set, "uvSet", uvSet);
        test::setInt(set, "wrapS", GL_CLAMP_TO_EDGE);
        test::setInt(set, "wrapT", GL_CLAMP_TO_EDGE);
        auto& root = t.add<SceneToRender>({&set});
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const std::vector<Rgba8> pixels = drawOffscreen(root, {8, 8});
        const Rgba8 centre = test::pixelAt(pixels, {8, 8}, 4, 4);
        EXPECT_EQ(centre.r, uvSet == 0 ? 255 : 0) << "uv set " << uvSet;
        EXPECT_EQ(centre.b, uvSet == 0 ? 0 : 255) << "uv set " << uvSet;
    }
}

GLuint primitivesOf(const std::function<void()>& draw)
{
    GLuint query = 0, primitives = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

TEST_F(MeshToSceneTest, DrawsInTheDrawPassOnly)
{
    Tree t;
    auto& quad = t.make<TwoUvQuad>();
    auto& draw = t.add<MeshToScene>({&quad});
    quad.execute();
    const GLuint once = primitivesOf([&] { drawMesh(quad.mesh(), SceneRenderContext{}); });
    ASSERT_GT(once, 0u);
    EXPECT_EQ(primitivesOf([&] { renderScene(draw); }), once) << "the light walk draws nothing";
    SceneRenderContext light;
    light.pass = ScenePass::lightPass;
    EXPECT_EQ(primitivesOf([&] { draw.render(light); }), 0u);
}

TEST_F(MeshToSceneTest, ARecordWhoseCountsOverrunItsVerticesDrawsNothing)
{
    Mesh broken;
    broken.quadCount = 3;
    broken.vertices.resize(4);
    EXPECT_EQ(primitivesOf([&] { drawMesh(broken, SceneRenderContext{}); }), 0u);
}

} // namespace
} // namespace zf
