// fxPS2Blur, RenderRadialBlur and DepthOfField against the arithmetic of their programs,
// worked out here on small pictures where the answer is clear.

#include "effect_fixture.h"
#include "render/depth_of_field.h"
#include "render/fx_ps2_blur.h"
#include "render/render_radial_blur.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

using test::near;
using test::PictureSource;

// The taps' weights at distance 0 to 9, and their normalisation.
const double tapWeight[10] = {1, 0.93, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
const double normalise = 1.0 / (1.0 + 2.0 * 4.53);

class BlurEffectsTest : public test::GlTest {};

TEST_F(BlurEffectsTest, OneBrightColumnSpreadsByTheWeightTable)
{
    const int w = 32, column = 16;
    PictureSource source(test::picture(w, 4, [&](int x, int) {
        return x == column ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 0, 255};
    }));
    fxPS2Blur blur;
    connect(source, blur);
    test::param<FloatOperator>(blur, "glowFactor").setValue(1.0f);
    test::param<IntOperator>(blur, "stepDivisor").setValue(w); // taps one texel apart
    blur.execute();

    const std::vector<Rgba8> out = test::pixelsOf(blur);
    ASSERT_EQ(out.size(), std::size_t(w * 4));
    for (int x = 0; x < w; ++x) {
        const int d = std::abs(x - column);
        // The vertical pass sees the same value on every row: it changes nothing.
        const int v = d <= 9 ? test::stored(tapWeight[d] * normalise) : 0;
        EXPECT_TRUE(near(out[std::size_t(w + x)], Rgba8{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255}))
            << "column " << x;
    }
    EXPECT_EQ(out[column - 3], out[column + 3]) << "symmetric";
}

TEST_F(BlurEffectsTest, GlowFactorScalesEachPassOnAConstantPicture)
{
    const Rgba8 grey{40, 60, 20, 255};
    PictureSource source(test::filled(8, 8, grey));
    struct Case {
        float glow;
        int divisor;
        Rgba8 expected;
    };
    const Case cases[] = {
        {1.0f, 8, grey},
        {2.0f, 8, Rgba8{160, 240, 80, 255}}, // twice per pass: four times
        {2.0f, 0, Rgba8{160, 240, 80, 255}}, // a divisor of 0: every tap on the centre pixel
        {1.0f, -8, grey},
    };
    for (const Case& c : cases) {
        fxPS2Blur blur;
        connect(source, blur);
        test::param<FloatOperator>(blur, "glowFactor").setValue(c.glow);
        test::param<IntOperator>(blur, "stepDivisor").setValue(c.divisor);
        blur.execute();
        for (Rgba8 p : test::pixelsOf(blur))
            ASSERT_TRUE(near(p, c.expected)) << "glow " << c.glow << ", divisor " << c.divisor;
    }
}

TEST_F(BlurEffectsTest, TwoBlursOfOneSizeShareOneIntermediate)
{
    PictureSource source(test::filled(24, 12, Rgba8{10, 20, 30, 255}));
    const auto entriesOfSize = [] {
        int n = 0;
        for (const auto& e : renderTexturePool().entries())
            n += e->width == 24 && e->height == 12;
        return n;
    };
    const int before = entriesOfSize();
    fxPS2Blur first, second;
    connect(source, first);
    connect(source, second);
    first.execute();
    second.execute();
    first.execute();
    EXPECT_LE(entriesOfSize() - before, 3) << "two outputs and one intermediate, given back within the frame";
    EXPECT_NE(first.getTexture(), second.getTexture());
}

TEST_F(BlurEffectsTest, RadialBlurKeepsTheCentreAndWithScaleZeroEveryPixel)
{
    // 9 x 9: the middle pixel's texture coordinate is exactly (0.5, 0.5).
    PictureSource source(test::picture(9, 9, [](int x, int y) {
        return Rgba8{std::uint8_t(20 * x), std::uint8_t(20 * y), 100, 128};
    }));
    RenderRadialBlur blur;
    connect(source, blur);
    test::param<FloatOperator>(blur, "glowFactor").setValue(1.5f);
    test::param<IntOperator>(blur, "stepDivisor").setValue(9);
    test::param<Vector2FloatOperator>(blur, "center").set({0.5f, 0.5f});
    test::param<FloatOperator>(blur, "scale").setValue(1.0f);
    blur.execute();
    EXPECT_TRUE(near(test::pixelsOf(blur)[4 * 9 + 4], Rgba8{120, 120, 150, 255})) << "the centre, times glow, alpha 1";

    test::param<FloatOperator>(blur, "scale").setValue(0.0f);
    blur.execute();
    const std::vector<Rgba8> out = test::pixelsOf(blur);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const Rgba8 e{std::uint8_t(std::min(255, 30 * x)), std::uint8_t(std::min(255, 30 * y)), 150, 255};
            ASSERT_TRUE(near(out[std::size_t(y * 9 + x)], e)) << x << ", " << y;
        }
}

// A sharp picture at one depth everywhere, with its depth texture, as a render target in
// texture mode gives it.
class DepthPicture : public RenderOperator {
public:
    DepthPicture(Vector2i size, Rgba8 color, double depth) : texture_(size, 1, true), size_(size)
    {
        texture_.bind();
        glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1);
        texture_.resolve();
    }
    int getTypeId() const override { return 996; }
    GLuint getTexture() override { return texture_.colorTexture; }
    GLuint getDepthTexture() override { return texture_.depthTexture; }
    Vector2i getSize() override { return size_; }

private:
    RenderTexture texture_;
    Vector2i size_;
};

TEST_F(BlurEffectsTest, DepthOfFieldMixesByTheDistanceFromTheFocusPlane)
{
    // Near 1, far 101, window depth 0.5: the eye-space distance is 1 x w / (w - d) = 1.98...
    const double nearClip = 1, farClip = 101, d = 0.5;
    const double wFactor = farClip / (farClip - nearClip);
    const double sceneZ = nearClip * wFactor / (wFactor - d * (16777215.0 / 16777216.0));
    DepthPicture sharp({8, 8}, Rgba8{200, 40, 40, 255}, d);
    PictureSource blurred(test::filled(8, 8, Rgba8{40, 40, 200, 77}));
    DepthOfField dof;
    connect(sharp, dof);
    connect(blurred, dof);
    test::param<Vector2FloatOperator>(dof, "clipRange").set({float(nearClip), float(farClip)});

    struct Case {
        float focus, range;
        double blurFactor;
    };
    const Case cases[] = {
        {float(sceneZ), 1000.0f, 0.0},             // in focus, a huge range: sharp
        {50.0f, 1.0f, 1.0},                        // far from focus: the blurred copy
        {float(sceneZ + 1.0), 4.0f, 1.0 / 4.0},    // a quarter of the range away
    };
    for (const Case& c : cases) {
        test::param<FloatOperator>(dof, "focusDistance").setValue(c.focus);
        test::param<FloatOperator>(dof, "focusRange").setValue(c.range);
        dof.execute();
        const double f = c.blurFactor;
        const Rgba8 e{std::uint8_t(test::stored((200 * (1 - f) + 40 * f) / 255)), 40,
                      std::uint8_t(test::stored((40 * (1 - f) + 200 * f) / 255)), 255};
        EXPECT_TRUE(near(test::pixelsOf(dof)[27], e)) << "focus " << c.focus << ", range " << c.range;
    }
}

// Near equal to far and a focus range of 0 divide by zero in the program on purpose; they
// reach GL as they are, which raises no error and still writes alpha 1.
TEST_F(BlurEffectsTest, DepthOfFieldPassesDegenerateRangesOnAsTheyAre)
{
    DepthPicture sharp({4, 4}, Rgba8{200, 40, 40, 255}, 0.5);
    PictureSource blurred(test::filled(4, 4, Rgba8{40, 40, 200, 255}));
    DepthOfField dof;
    connect(sharp, dof);
    connect(blurred, dof);
    test::param<Vector2FloatOperator>(dof, "clipRange").set({5, 5});
    test::param<FloatOperator>(dof, "focusRange").setValue(0);
    dof.execute();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(test::pixelsOf(dof)[5].a, 255);
}

TEST_F(BlurEffectsTest, WithoutTheirInputsTheBlursRenderNothing)
{
    fxPS2Blur blur;
    RenderRadialBlur radial;
    DepthOfField dof;
    PictureSource one(test::filled(4, 4, Rgba8{1, 2, 3, 255}));
    connect(one, dof); // one input of two
    for (RenderOperator* op : {static_cast<RenderOperator*>(&blur), static_cast<RenderOperator*>(&radial),
                               static_cast<RenderOperator*>(&dof)}) {
        op->execute();
        EXPECT_EQ(op->getTexture(), 0u);
        EXPECT_FALSE(op->isDirty());
    }
}

} // namespace
} // namespace zf
