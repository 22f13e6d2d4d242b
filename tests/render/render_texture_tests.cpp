// Render textures and their pool: exact-size reuse by use count, depth, multisampling
// decided once, re-creation only when the sampling changes.

#include "gl_fixture.h"
#include "render/render_texture.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

class RenderTextureTest : public test::GlTest {
protected:
    // Whatever a test does to the decision, later tests see the GL's own.
    void SetUp() override
    {
        GlTest::SetUp();
        RenderTexturePool::instance().acquire({1, 1}, false)->useCount = 0;
        detected_ = multisampleSupport();
    }
    void TearDown() override
    {
        setMultisampleSupport(detected_);
        GlTest::TearDown();
    }
    MultisampleSupport detected_ = MultisampleSupport::Unknown;
};

// Clears the texture's drawing destination to a colour and gives back what the colour
// texture then holds at its first pixel.
Rgba8 clearAndRead(RenderTexture& texture, float r, float g, float b, float a)
{
    texture.bind();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | (texture.hasDepth ? GL_DEPTH_BUFFER_BIT : 0u));
    texture.resolve();
    return test::readTexture(texture.colorTexture, texture.width, texture.height)[0];
}

TEST_F(RenderTextureTest, PoolHandsOutFreeEntriesOfExactlyTheSize)
{
    RenderTexturePool& pool = RenderTexturePool::instance();
    RenderTexture* first = pool.acquire({640, 480}, false);
    RenderTexture* second = pool.acquire({640, 480}, false);
    EXPECT_NE(first, second) << "the first is still held";
    EXPECT_EQ(first->useCount, 1);

    RenderTexture* taller = pool.acquire({640, 481}, false);
    EXPECT_NE(taller, first);
    EXPECT_NE(taller, second);

    --first->useCount;
    EXPECT_EQ(pool.acquire({640, 480}, false), first) << "given back, it is the first free one of that size";
    EXPECT_EQ(first->useCount, 1);
    first->useCount = second->useCount = taller->useCount = 0;
}

TEST_F(RenderTextureTest, DepthRequestsNeedDepthStorageButOthersMayTakeIt)
{
    RenderTexturePool& pool = RenderTexturePool::instance();
    RenderTexture* plain = pool.acquire({33, 17}, false);
    --plain->useCount;
    RenderTexture* withDepth = pool.acquire({33, 17}, true);
    EXPECT_NE(withDepth, plain);
    EXPECT_TRUE(withDepth->hasDepth);
    EXPECT_NE(withDepth->depthTexture, 0u);
    --withDepth->useCount;

    const std::size_t entries = pool.entries().size();
    RenderTexture* any = pool.acquire({33, 17}, false);
    RenderTexture* other = pool.acquire({33, 17}, false);
    EXPECT_EQ(pool.entries().size(), entries) << "both free entries qualify";
    EXPECT_NE(any, other);
    any->useCount = other->useCount = 0;
}

TEST_F(RenderTextureTest, MultisampleSupportIsDecidedByTheFirstTextureOnly)
{
    setMultisampleSupport(MultisampleSupport::Unknown);
    RenderTexture first({4, 4}, 1, false);
    EXPECT_EQ(multisampleSupport(), MultisampleSupport::Present) << "llvmpipe offers multisampled framebuffers";

    setMultisampleSupport(MultisampleSupport::Absent);
    RenderTexture second({4, 4}, 1, false);
    EXPECT_EQ(multisampleSupport(), MultisampleSupport::Absent) << "decided once, never again";
}

TEST_F(RenderTextureTest, EqualSamplingRecreatesNothing)
{
    RenderTexture texture({8, 8}, 1, true);
    EXPECT_EQ(texture.creations, 1);
    texture.setMultisample(0, true);
    EXPECT_EQ(texture.creations, 1);
    texture.setMultisample(4, true);
    EXPECT_EQ(texture.creations, 2);
    texture.setMultisample(4, true);
    EXPECT_EQ(texture.creations, 2);
    texture.setMultisample(4, false);
    EXPECT_EQ(texture.creations, 3);
}

TEST_F(RenderTextureTest, MultisampledDrawingIsResolvedIntoTheTextures)
{
    setMultisampleSupport(MultisampleSupport::Present);
    for (bool depth : {false, true}) {
        RenderTexture texture({16, 8}, 1, depth);
        texture.setMultisample(4, false);
        ASSERT_TRUE(texture.isMultisampled());
        EXPECT_NE(texture.msFramebuffer, 0u);
        EXPECT_EQ(clearAndRead(texture, 1, 0, 0, 1), (Rgba8{255, 0, 0, 255})) << "depth " << depth;
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture.colorTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(filter, GL_NEAREST);
    }
}

TEST_F(RenderTextureTest, WithoutMultisamplingRequestsRenderSingleSampledAndLinear)
{
    setMultisampleSupport(MultisampleSupport::Absent);
    RenderTexture texture({16, 8}, 1, true);
    texture.setMultisample(4, false);
    EXPECT_FALSE(texture.isMultisampled());
    EXPECT_EQ(texture.msFramebuffer, 0u);
    EXPECT_EQ(clearAndRead(texture, 0, 1, 0, 1), (Rgba8{0, 255, 0, 255}));
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.colorTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, GL_LINEAR) << "linear whatever the filter setting";
}

TEST_F(RenderTextureTest, BindSetsTheFullViewportAndRebuildsALostFramebuffer)
{
    RenderTexture texture({24, 12}, 1, false);
    glDeleteFramebuffersEXT(1, &texture.framebuffer);
    texture.bind();
    EXPECT_EQ(texture.creations, 2);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 24);
    EXPECT_EQ(viewport[3], 12);
    texture.resolve();
}

TEST_F(RenderTextureTest, BindActiveWithoutATargetBindsTheScreenAndKeepsTheViewport)
{
    RenderTexture texture({24, 12}, 1, false);
    texture.bind();
    glViewport(1, 2, 3, 4);
    ActiveRenderTarget::instance().bindActive();
    GLint framebuffer = -1, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
    EXPECT_EQ(ActiveRenderTarget::instance().activeSize(), (Vector2i{0, 0}));
}

} // namespace
} // namespace zf
