// Render textures and their pool: exact-size reuse by use count, depth, multisampling
// decided once, re-creation only when the sampling changes.

#include "gl_fixture.h"
#include "render/render_context.h"
#include "render/render_texture.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

// Exercises render textures directly and through the pool that hands them out. Acquiring gives a
// PooledTexture, which holds an entry until it is released, overwritten or destroyed; the entry
// then stays in the pool for the next request it suits. Drawing goes in the order bind, draw,
// resolve, and the colour texture is read after that. Whether multisampling is available is one
// decision shared by all textures, so the fixture notes it before each test and puts it back
// afterwards.
class RenderTextureTest : public test::GlTest {
protected:
    // Whatever a test does to the decision, later tests see the GL's own.
    void SetUp() override
    {
        GlTest::SetUp();
        renderTexturePool().acquire({1, 1}, false); // decides, and is given back at once
        detected_ = multisampleSupport();
    }
    void TearDown() override
    {
        // Restored before the base fixture is torn down, also when the test stopped at a failed
        // ASSERT.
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
    // The depth bit is added only for a texture that has depth storage.
    glClear(GL_COLOR_BUFFER_BIT | (texture.hasDepth ? GL_DEPTH_BUFFER_BIT : 0u));
    // Multisampled drawing goes to a separate framebuffer, so the colour texture holds the result
    // only after this.
    texture.resolve();
    return test::readTexture(texture.colorTexture, texture.width, texture.height)[0];
}

TEST_F(RenderTextureTest, PoolHandsOutFreeEntriesOfExactlyTheSize)
{
    RenderTexturePool& pool = renderTexturePool();
    PooledTexture first = pool.acquire({640, 480}, false);
    const PooledTexture second = pool.acquire({640, 480}, false);
    EXPECT_NE(first.get(), second.get()) << "the first is still held";
    EXPECT_EQ(first->useCount, 1);

    // One row more is enough to rule out both 640 x 480 entries: the match is exact, not the
    // nearest larger size.
    const PooledTexture taller = pool.acquire({640, 481}, false);
    EXPECT_NE(taller.get(), first.get());
    EXPECT_NE(taller.get(), second.get());

    // Kept as a plain pointer because the holder is about to let go of it. The pool still owns the
    // entry, so the pointer stays valid after the release.
    RenderTexture* entry = first.get();
    first.release();
    EXPECT_EQ(entry->useCount, 0);
    const PooledTexture again = pool.acquire({640, 480}, false);
    EXPECT_EQ(again.get(), entry) << "given back, it is the first free one of that size";
    EXPECT_EQ(entry->useCount, 1);
}

TEST_F(RenderTextureTest, AHolderGivesItsEntryBackWhenItGoesAndAMoveKeepsItHeld)
{
    RenderTexturePool& pool = renderTexturePool();
    // Counted as a difference, since entries may already be held when the test starts.
    const std::size_t inUse = pool.entriesInUse();
    RenderTexture* entry = nullptr;
    {
        PooledTexture held = pool.acquire({48, 16}, false);
        entry = held.get();
        PooledTexture moved = std::move(held);
        EXPECT_FALSE(held);
        EXPECT_EQ(entry->useCount, 1) << "moving hands the entry over without giving it back";
        held = pool.acquire({48, 16}, false);
        EXPECT_NE(held.get(), entry);
        // Before this line held has a second entry and moved has the first, two more than at the
        // start. The assignment gives the second back and takes over the first, which leaves one
        // more than at the start.
        held = std::move(moved);
        EXPECT_EQ(entry->useCount, 1);
        EXPECT_EQ(pool.entriesInUse(), inUse + 1) << "assigning over a holder gives its old entry back";
    }
    EXPECT_EQ(entry->useCount, 0);
    EXPECT_EQ(pool.entriesInUse(), inUse);
}

TEST_F(RenderTextureTest, DepthRequestsNeedDepthStorageButOthersMayTakeIt)
{
    RenderTexturePool& pool = renderTexturePool();
    // The temporary holder dies at the end of this statement, so the entry is free again and would
    // be reused next if depth did not matter.
    RenderTexture* plain = pool.acquire({33, 17}, false).get(); // given back at once
    PooledTexture withDepth = pool.acquire({33, 17}, true);
    EXPECT_NE(withDepth.get(), plain);
    EXPECT_TRUE(withDepth->hasDepth);
    EXPECT_NE(withDepth->depthTexture, 0u);
    // Now one entry with depth and one without are free at this size. Two requests without depth
    // must use them both and add none to the pool.
    withDepth.release();

    const std::size_t entries = pool.entries().size();
    const PooledTexture any = pool.acquire({33, 17}, false);
    const PooledTexture other = pool.acquire({33, 17}, false);
    EXPECT_EQ(pool.entries().size(), entries) << "both free entries qualify";
    EXPECT_NE(any.get(), other.get());
}

TEST_F(RenderTextureTest, MultisampleSupportIsDecidedByTheFirstTextureOnly)
{
    setMultisampleSupport(MultisampleSupport::Unknown);
    RenderTexture first({4, 4}, 1, false);
    EXPECT_EQ(multisampleSupport(), MultisampleSupport::Present) << "llvmpipe offers multisampled framebuffers";

    // Forces the answer that the GL itself would not give. If the next texture asked again, the
    // value would change back to Present.
    setMultisampleSupport(MultisampleSupport::Absent);
    RenderTexture second({4, 4}, 1, false);
    EXPECT_EQ(multisampleSupport(), MultisampleSupport::Absent) << "decided once, never again";
}

TEST_F(RenderTextureTest, EqualSamplingRecreatesNothing)
{
    RenderTexture texture({8, 8}, 1, true);
    EXPECT_EQ(texture.creations, 1);
    // 0 samples and the 1 passed at construction both mean no multisampling, so nothing is
    // rebuilt.
    texture.setMultisample(0, true);
    EXPECT_EQ(texture.creations, 1);
    texture.setMultisample(4, true);
    EXPECT_EQ(texture.creations, 2);
    texture.setMultisample(4, true);
    EXPECT_EQ(texture.creations, 2);
    // The sample count stays at 4 and only the flag changes, but that also counts as different
    // sampling.
    texture.setMultisample(4, false);
    EXPECT_EQ(texture.creations, 3);
}

TEST_F(RenderTextureTest, MultisampledDrawingIsResolvedIntoTheTextures)
{
    setMultisampleSupport(MultisampleSupport::Present);
    for (bool depth : {false, true}) {
        RenderTexture texture({16, 8}, 1, depth);
        // With multisampling present, false as the second argument gives nearest filtering on the
        // colour texture, which is checked at the end of the loop.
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
    // The same request as in the test above. With support marked absent it is accepted, but the
    // texture stays single-sampled and has no second framebuffer.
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
    const GLuint lost = texture.framebuffer;
    // Deletes the framebuffer behind the texture's back. The object still holds the old name, and
    // bind has to notice that it no longer exists; the second creation shows that it did.
    glDeleteFramebuffersEXT(1, &lost);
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
    // Values that fit neither the texture nor the screen, so finding them again proves that
    // bindActive left the viewport alone.
    glViewport(1, 2, 3, 4);
    activeRenderTarget().bindActive();
    GLint framebuffer = -1, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
    // No target is active and no screen size is known, which is reported as a size of 0 x 0.
    EXPECT_EQ(activeRenderTarget().activeSize(), (Vector2i{0, 0}));

    // While a frame is drawn the screen's size is known, and its viewport comes back.
    RenderContext::current().screenSize = {40, 30};
    // Sets the viewport to 24 x 12 again, so the 40 x 30 found below can come only from
    // bindActive.
    texture.bind();
    activeRenderTarget().bindActive();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 30);
    // The context outlives this block, so the size goes back to unknown.
    RenderContext::current().screenSize = {0, 0};
}

} // namespace
} // namespace zf
