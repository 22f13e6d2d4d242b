// RenderTarget: clearing by its mask, the screen mode, keeping and changing its pool entry.

#include "gl_fixture.h"
#include "graph/int_operator.h"
#include "render/render_target.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

// Drives a RenderTarget through its cycle and looks at the results in GL and in the texture pool.
// A test loads a one-target or two-target project, calls execute, which takes over the settings,
// then drawToScreen, which makes the target active and clears it by its mask. Setting the active
// target to null, or drawing another target, ends it. The pixel checks do this before they read a
// texture. The fixture's project_ owns the targets, so references to them last only as long as it
// does.
class RenderTargetTest : public test::GlTest {
protected:
    // Settings must be indented by four spaces to belong to the target. A further call replaces
    // project_, which ends the life of the target returned before.
    RenderTarget& target(const std::string& settings)
    {
        project_ = load("  RenderTarget\n" + settings);
        return dynamic_cast<RenderTarget&>(*project_->roots[0]);
    }
    std::unique_ptr<Project> project_;
};

// glGetTexImage delivers the whole level, so the buffer is sized for the full texture and width
// and height must be its real size. Only the first value is returned, which is enough after a
// clear.
float depthAt(GLuint texture, int width, int height)
{
    std::vector<float> depth(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return depth[0];
}

TEST_F(RenderTargetTest, ClearMaskBitsChooseColourAndDepth)
{
    struct Case {
        int mask;
        bool colour, depth;
    };
    // Bit 1 stands for colour and bit 2 for depth, so 3 clears both. 4 has neither bit and must
    // leave the old contents alone.
    const Case cases[] = {{3, true, true}, {1, true, false}, {2, false, true}, {0, false, false}, {4, false, false}};
    RenderTarget& t = target("    renderToTexture = 1\n    textureWidth = 8\n    textureHeight = 4\n"
                             "    clearMask = 3\n    clearColor = #204060ff\n");
    for (const Case& c : cases) {
        // Known contents first: blue, depth 0.25.
        test::param<IntOperator>(t, "clearMask").setValue(3);
        // setColor takes the bytes in the order alpha, blue, green, red from the top: 0xffff0000
        // is opaque blue, and 0xff604020 is the colour written as #204060ff in the project text.
        test::param<ColorOperator>(t, "clearColor").setColor(0xffff0000u);
        glClearDepth(0.25);
        t.execute();
        t.drawToScreen();
        // Ends the target, so the second pass starts it afresh over the contents left by the
        // first.
        activeRenderTarget().setActive(nullptr);

        test::param<IntOperator>(t, "clearMask").setValue(c.mask);
        test::param<ColorOperator>(t, "clearColor").setColor(0xff604020u);
        // Differs from the 0.25 of the first pass, so the depth read back tells whether this pass
        // cleared it. It is also GL's initial value, which leaves the state as later tests expect
        // it.
        glClearDepth(1.0);
        t.execute();
        t.drawToScreen();
        activeRenderTarget().setActive(nullptr);

        const RenderTexture* out = t.getRenderTexture();
        ASSERT_NE(out, nullptr);
        const Rgba8 expected = c.colour ? Rgba8{0x20, 0x40, 0x60, 255} : Rgba8{0, 0, 255, 255};
        EXPECT_EQ(test::readTexture(out->colorTexture, 8, 4)[0], expected) << "mask " << c.mask;
        EXPECT_FLOAT_EQ(depthAt(out->depthTexture, 8, 4), c.depth ? 1.0f : 0.25f) << "mask " << c.mask;
    }
}

TEST_F(RenderTargetTest, ScreenModeDrawsIntoTheScreenWithTheFullOutputViewport)
{
    // A render texture stands in for the window here.
    RenderTexture screen({16, 8}, 1, true);
    setScreenFramebuffer(screen.framebuffer);
    RenderTarget& t = target("    renderToTexture = 0\n    clearMask = 1\n    clearColor = #ff0000ff\n");
    // The project gives no texture size in this mode; the viewport has to come from the context's
    // resolution.
    t.context().setResolution(16, 8);
    t.execute();
    t.drawToScreen();

    // Starts at -1, which is no framebuffer name, so a query that wrote nothing cannot pass.
    GLint framebuffer = -1, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GLuint(framebuffer), screen.framebuffer);
    EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{0, 0, 16, 8}));
    EXPECT_EQ(activeRenderTarget().activeSize(), (Vector2i{16, 8}));
    // Drawing to the screen takes no pool entry, so there is neither a texture name nor a render
    // texture to hand out.
    EXPECT_EQ(t.getTexture(), 0u);
    EXPECT_EQ(t.getRenderTexture(), nullptr);
    activeRenderTarget().setActive(nullptr);
    EXPECT_EQ(test::readTexture(screen.colorTexture, 16, 8)[5], (Rgba8{255, 0, 0, 255}));
}

TEST_F(RenderTargetTest, ANewSizeGivesTheOldEntryBackAtTheNextDraw)
{
    RenderTarget& t = target("    renderToTexture = 1\n    textureWidth = 20\n    textureHeight = 10\n");
    t.execute();
    t.drawToScreen();
    RenderTexture* first = t.getRenderTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasDepth) << "targets ask for depth";
    EXPECT_EQ(activeRenderTarget().activeSize(), (Vector2i{20, 10}));

    t.drawToScreen();
    EXPECT_EQ(t.getRenderTexture(), first) << "kept while the size stays";

    test::param<IntOperator>(t, "textureWidth").setValue(22);
    t.drawToScreen();
    EXPECT_EQ(t.getRenderTexture(), first) << "the size is taken at execute";
    // Only now is width 22 taken over. The draw before it still used the 20 x 10 entry although
    // the setting had changed.
    t.execute();
    t.drawToScreen();
    RenderTexture* second = t.getRenderTexture();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->width, 22);
    // The pool keeps returned entries, so the old pointer is still good to read here.
    EXPECT_EQ(first->useCount, 0);
    const PooledTexture again = renderTexturePool().acquire({20, 10}, true);
    EXPECT_EQ(again.get(), first);
}

TEST_F(RenderTargetTest, EndInvalidatesTheTargetAndActivatingEndsThePrevious)
{
    project_ = load("  a: RenderTarget\n    renderToTexture = 1\n    textureWidth = 4\n    textureHeight = 4\n"
                    "  b: RenderTarget\n    renderToTexture = 1\n    textureWidth = 4\n    textureHeight = 4\n");
    auto& a = dynamic_cast<RenderTarget&>(*project_->roots[0]);
    auto& b = dynamic_cast<RenderTarget&>(*project_->roots[1]);
    a.execute();
    b.execute();
    a.drawToScreen();
    // Read while a is active, so that drawing b is the one thing between the two readings of the
    // counter.
    const int before = a.getChangeCounter();
    EXPECT_FALSE(a.isDirty());
    b.drawToScreen();
    EXPECT_EQ(activeRenderTarget().active(), &b);
    EXPECT_EQ(a.getChangeCounter(), before + 1) << "ended when b became active";
    EXPECT_TRUE(a.isDirty());
    // Equal sizes do not make them share: each target still holds its own entry.
    EXPECT_NE(a.getRenderTexture(), b.getRenderTexture());
}

// A size of 0 or less would make an incomplete framebuffer that reports nothing: one pixel.
TEST_F(RenderTargetTest, SizesBelowOnePixelBecomeOne)
{
    RenderTarget& t = target("    renderToTexture = 1\n    textureWidth = 0\n    textureHeight = -5\n    clearMask = 1\n");
    t.execute();
    t.drawToScreen();
    activeRenderTarget().setActive(nullptr);
    ASSERT_NE(t.getRenderTexture(), nullptr);
    // getSize reports the corrected size, not the settings: 0 and -5 both become 1.
    EXPECT_EQ(t.getSize(), (Vector2i{1, 1}));
    EXPECT_EQ(t.getRenderTexture()->width, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The target holds its entry for as long as it lives: reading its texture changes nothing,
// and destroying it (with its project) gives the entry back.
TEST_F(RenderTargetTest, KeepsItsEntryUntilItIsDestroyed)
{
    RenderTarget& t = target("    renderToTexture = 1\n    textureWidth = 6\n    textureHeight = 6\n");
    t.execute();
    t.drawToScreen();
    activeRenderTarget().setActive(nullptr);
    RenderTexture* entry = t.getRenderTexture();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(t.getTexture(), entry->colorTexture.get());
    EXPECT_EQ(t.getTexture(), entry->colorTexture.get());
    EXPECT_EQ(entry->useCount, 1);
    // Destroys the target as well, so t must not be used after this. The entry belongs to the pool
    // and can still be looked at.
    project_.reset();
    EXPECT_EQ(entry->useCount, 0);
}

} // namespace
} // namespace zf
