// BitmapToRender: the upload (rows flipped so that the top stays on top), when it happens,
// and the frame drawn on the screen from a project.

#include "bitmap/bitmap_operator.h"
#include "gl_fixture.h"
#include "render/bitmap_to_render.h"
#include "render/frame.h"

namespace zf {
namespace {

class BitmapToRenderTest : public test::GlTest {};

// A 4 x 4 bitmap, blue with its top row red.
const char* const topRowRed = "        Rect\n"
                              "          position = (0, 0)\n"
                              "          size = (255, 63)\n"
                              "          color = #ff0000ff\n"
                              "          Canvas\n"
                              "            width = 4\n"
                              "            height = 4\n"
                              "            color = #0000ffff\n";

TEST_F(BitmapToRenderTest, TheTopRowOfTheBitmapIsTheTopOfTheTexture)
{
    const std::unique_ptr<Project> project =
        load(std::string("  upload: BitmapToRender\n    magFilter = 9728\n    useMipmaps = 1\n    minFilter = 9984\n") +
             std::string(topRowRed).substr(4));
    auto& upload = dynamic_cast<BitmapToRender&>(*project->roots[0]);
    EXPECT_EQ(upload.getSize(), (Vector2i{4, 4}));
    const std::vector<Rgba8> texels = test::readTexture(upload.getTexture(), 4, 4);
    EXPECT_EQ(texels[12], (Rgba8{255, 0, 0, 255})) << "GL's last row is the top one";
    EXPECT_EQ(texels[0], (Rgba8{0, 0, 255, 255}));

    GLint levels = 0;
    glBindTexture(GL_TEXTURE_2D, upload.getTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(levels, 1) << "mipmaps down to 1 x 1";
}

TEST_F(BitmapToRenderTest, UploadsAgainOnlyAfterTheBitmapChanged)
{
    const std::unique_ptr<Project> project =
        load("  upload: BitmapToRender\n    magFilter = 9728\n    Canvas\n      width = 2\n      height = 2\n"
             "      color = #ff0000ff\n");
    auto& upload = dynamic_cast<BitmapToRender&>(*project->roots[0]);
    auto& canvas = dynamic_cast<BitmapOperator&>(*upload.inputs[0]);
    EXPECT_FALSE(upload.isDirty());

    canvas.getImage().fill(Rgba8{0, 255, 0, 255});
    upload.execute();
    EXPECT_EQ(test::readTexture(upload.getTexture(), 2, 2)[0], (Rgba8{255, 0, 0, 255})) << "nothing changed upstream";

    canvas.invalidate();
    upload.execute();
    EXPECT_EQ(test::readTexture(upload.getTexture(), 2, 2)[0], (Rgba8{255, 0, 0, 255}))
        << "the canvas executes again, filling its colour";
    canvas.invalidate();
    canvas.execute();
    canvas.getImage().fill(Rgba8{0, 255, 0, 255});
    upload.execute();
    EXPECT_EQ(test::readTexture(upload.getTexture(), 2, 2)[0], (Rgba8{0, 255, 0, 255})) << "dirty, so uploaded";
}

// Filters GL does not take (0 was every left-out filter once) become linear ones, without a GL
// error; the ones it takes are kept.
TEST_F(BitmapToRenderTest, FiltersGlRefusesBecomeLinear)
{
    struct Case {
        int mag, mipmaps, min;
        GLint magSet, minSet;
    };
    const Case cases[] = {
        {0, 0, 0, GL_LINEAR, GL_LINEAR},
        {0, 1, 0, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {GL_LINEAR_MIPMAP_LINEAR, 1, 12345, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {GL_NEAREST, 1, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {GL_NEAREST, 0, GL_LINEAR, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mag) + " " + std::to_string(c.mipmaps) + " " + std::to_string(c.min));
        const std::unique_ptr<Project> project = load(
            "  upload: BitmapToRender\n    magFilter = " + std::to_string(c.mag) + "\n    useMipmaps = " +
            std::to_string(c.mipmaps) + "\n    minFilter = " + std::to_string(c.min) + "\n" +
            std::string(topRowRed).substr(4));
        auto& upload = dynamic_cast<BitmapToRender&>(*project->roots[0]);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        GLint mag = 0, min = 0;
        glBindTexture(GL_TEXTURE_2D, upload.getTexture());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(mag, c.magSet);
        EXPECT_EQ(min, c.minSet);
    }
}

TEST_F(BitmapToRenderTest, WithoutInputItHasNoTextureAndSizeZero)
{
    BitmapToRender upload;
    upload.execute();
    EXPECT_EQ(upload.getSize(), (Vector2i{0, 0}));
    EXPECT_EQ(upload.getTexture(), 0u);
    EXPECT_TRUE(upload.isDirty()) << "waits for an input";
}

// The whole way from a project to the screen: a merge into the screen target, a full-screen
// layer of the bitmap; the frame read back has the bitmap's top row at the top.
TEST_F(BitmapToRenderTest, AFrameShowsTheBitmapTheRightWayUp)
{
    const std::unique_ptr<Project> project = load(std::string(test::screenWithLayer) + topRowRed,
                                                  "timeline\n  track\n    clip screen from 0 to 10\n");
    const PixelImage frame = renderFrameToImage(*project->context, 1.0f, {32, 24});
    const Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(frame.at(0, 0), red);
    EXPECT_EQ(frame.at(31, 5), red) << "a quarter of the height";
    EXPECT_EQ(frame.at(0, 6), blue);
    EXPECT_EQ(frame.at(31, 23), blue);

    const PixelImage empty = renderFrameToImage(*project->context, 11.0f, {32, 24});
    EXPECT_EQ(empty.at(16, 12), (Rgba8{0, 0, 0, 0})) << "no clip at 11 s: the cleared screen";
}

} // namespace
} // namespace zf

namespace zf {
namespace {

// gluBuild2DMipmaps scales a bitmap whose sides are not powers of two before it builds the
// levels; level 0 must still match them, or the texture samples black when minified.
TEST_F(BitmapToRenderTest, MipmapsOfABitmapOfAnySizeSampleItsColour)
{
    const std::unique_ptr<Project> project =
        load(std::string(test::screenWithLayer) + "        useMipmaps = 1\n        minFilter = 9987\n"
                                                  "        Canvas\n          width = 300\n          height = 200\n"
                                                  "          color = #ff0000ff\n",
             "timeline\n  track\n    clip screen from 0 to 10\n");
    const PixelImage frame = renderFrameToImage(*project->context, 1.0f, {15, 10});
    EXPECT_EQ(frame.at(7, 5), (Rgba8{255, 0, 0, 255}));
}

} // namespace
} // namespace zf
