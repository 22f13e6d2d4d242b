// RenderMerge: draws its further inputs into its first, a render target, every time it is
// executed, and gives back the target's texture without drawing.

#include "gl_fixture.h"
#include "render/render_context.h"
#include "render/render_merge.h"
#include "render/render_target.h"

namespace zf {
namespace {

// Draws nothing, counts how often it is asked to.
class CountingDraw : public RenderOperator {
public:
    int getTypeId() const override { return 998; }
    // Records the framebuffer bound at the moment of the call, which lets a test prove that the
    // merge had bound its target before it drew this input.
    void drawToScreen() override
    {
        ++draws;
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
        boundWhileDrawing = GLuint(framebuffer);
    }
    // Never reset, so the tests compare running totals.
    int draws = 0;
    // 0 is also the name of the default framebuffer, so only another value shows that a target was
    // bound.
    GLuint boundWhileDrawing = 0;
};

class RenderMergeTest : public test::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The merge starts with its target as its sole input; each test connects what it wants
        // drawn. The second root is an unrelated target that can be active beforehand.
        project_ = load("  merge: RenderMerge\n"
                        "    RenderTarget\n"
                        "      renderToTexture = 1\n"
                        "      textureWidth = 8\n"
                        "      textureHeight = 8\n"
                        "      clearMask = 3\n"
                        "      clearColor = #00ff00ff\n"
                        "  other: RenderTarget\n"
                        "    renderToTexture = 1\n"
                        "    textureWidth = 4\n"
                        "    textureHeight = 4\n");
        merge_ = dynamic_cast<RenderMerge*>(project_->roots[0]);
        // Input 0 is where the merge draws to; the inputs after it are what it draws. The three
        // pointers borrow from project_ and are valid only while it lives.
        target_ = dynamic_cast<RenderTarget*>(merge_->inputs[0]);
        other_ = dynamic_cast<RenderTarget*>(project_->roots[1]);
    }
    std::unique_ptr<Project> project_;
    RenderMerge* merge_ = nullptr;
    RenderTarget* target_ = nullptr;
    RenderTarget* other_ = nullptr;
};

TEST_F(RenderMergeTest, WithoutSomethingToDrawItDrawsNothingAndHasNoTexture)
{
    EXPECT_EQ(merge_->getTexture(), 0u) << "a target alone";
    EXPECT_EQ(merge_->getDepthTexture(), 0u);
    EXPECT_EQ(target_->getRenderTexture(), nullptr) << "the target was never drawn";

    CountingDraw first;
    // The inputs keep the order of the connect calls, so a CountingDraw lands in the place where
    // the target belongs.
    RenderMerge noTarget;
    connect(first, noTarget);
    CountingDraw second;
    connect(second, noTarget);
    EXPECT_EQ(noTarget.getTexture(), 0u) << "the first input is no render target";
    noTarget.drawToScreen();
    // Both counters start at 0 and only rise, so a sum of 0 means neither input was drawn.
    EXPECT_EQ(first.draws + second.draws, 0);
}

TEST_F(RenderMergeTest, DrawsEachFurtherInputIntoTheTargetEveryTimeItIsExecuted)
{
    CountingDraw layer;
    connect(layer, *merge_);
    // Makes a different target active first, so that the check further down can tell a restored
    // target from a merely cleared one.
    other_->execute();
    other_->drawToScreen();

    merge_->execute();
    EXPECT_EQ(layer.draws, 1);
    const GLuint texture = merge_->getTexture();
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(merge_->getTexture(), texture);
    EXPECT_NE(merge_->getDepthTexture(), 0u);
    EXPECT_EQ(merge_->getDepthTexture(), target_->getDepthTexture()) << "a depth of field reads the scene's depth";
    EXPECT_EQ(layer.draws, 1) << "asking for the texture draws nothing";
    EXPECT_EQ(layer.boundWhileDrawing, target_->getRenderTexture()->framebuffer.get());
    // Index 63 is the last of the 8 * 8 pixels. The layer paints nothing, so the target's green
    // clear colour must still be there.
    EXPECT_EQ(test::readTexture(texture, 8, 8)[63], (Rgba8{0, 255, 0, 255})) << "cleared by the target";
    EXPECT_EQ(activeRenderTarget().active(), other_) << "the target active before is active again";
    EXPECT_TRUE(target_->isDirty()) << "ended, so its consumers see new contents";

    merge_->execute();
    EXPECT_EQ(layer.draws, 2) << "no cache: executed twice, drawn twice";
    merge_->drawToScreen();
    EXPECT_EQ(layer.draws, 3) << "drawing the merge is executing it";
}

// Inside a frame a merge into a texture draws once however often it is asked (a layer and an
// effect pulling the same picture); the next frame draws it again.
TEST_F(RenderMergeTest, IntoATextureItDrawsOnceAFrame)
{
    CountingDraw layer;
    connect(layer, *merge_);
    {
        // The scope is the frame: it lasts to the end of this block, and the three requests inside
        // share one draw.
        const FrameScope frame;
        merge_->execute();
        merge_->execute();
        merge_->drawToScreen();
        EXPECT_EQ(layer.draws, 1);
    }
    merge_->execute();
    EXPECT_EQ(layer.draws, 2) << "outside a frame every execute draws";
    {
        const FrameScope frame;
        merge_->execute();
        EXPECT_EQ(layer.draws, 3) << "the next frame draws again";
        // Switched off in the middle of a frame that has already drawn the merge, so the next draw
        // can come only from the switch.
        RenderContext::current().reuseWithinFrame = false;
        merge_->execute();
        EXPECT_EQ(layer.draws, 4) << "without reuse every execute draws";
        // The switch belongs to the current context and not to this test, so it is put back.
        RenderContext::current().reuseWithinFrame = true;
    }
}

} // namespace
} // namespace zf
