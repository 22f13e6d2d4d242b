// The picture drawn while a project loads: the plain progress bar, or the project's own
// loading screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bitmap/rgba8.h"
#include "project/builtin_project.h"
#include "project/compiler_fixture.h"
#include "graph/demo_context.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "render/active_render_target.h"
#include "render/gl.h"
#include "render/render_texture.h"
#include "render/hidden_gl_context.h"
#include "shell/progress_display.h"

namespace zf {
namespace {

TEST(ProgressBar, WhiteUntilFourFifthsThenFadingToBlack)
{
    EXPECT_EQ(progressBarBrightness(0.0f), 1.0f);
    EXPECT_EQ(progressBarBrightness(0.79f), 1.0f);
    EXPECT_NEAR(progressBarBrightness(0.9f), 0.5f, 1e-6f);
    EXPECT_NEAR(progressBarBrightness(1.0f), 0.0f, 1e-6f);
}

// Every progress frame of a small project's loading, drawn into a stand-in for the screen:
// the bar grows from the left and is white until the end.
TEST(ProgressDisplay, TheBarGrowsFromTheLeftWhileTheProjectLoads)
{
    const HiddenGlContext gl;
    {
        RenderTexture screen({100, 40}, 1, true);
        setScreenFramebuffer(screen.framebuffer);
        struct Frame {
            float p;
            Rgba8 left, right;
        };
        std::vector<Frame> frames;
        const std::vector<std::uint8_t> blob =
            test::compileSource(test::projectSource("  FloatOperator\n  FloatOperator\n  FloatOperator\n"));
        DemoSettings settings;
        settings.width = 100;
        settings.height = 40;
        ProjectLoader loader(blob, settings, [&](const ProjectLoader& l) {
            drawProgressFrame(l);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen.framebuffer);
            Rgba8 left{}, right{};
            glReadPixels(11, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &left);  // just inside the bar's start
            glReadPixels(88, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &right); // just inside a full bar's end
            frames.push_back({l.progressFraction(), left, right});
        });
        loader.buildProject();
        setScreenFramebuffer(0);

        ASSERT_GE(frames.size(), 5u);
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(frames[i].p, frames[i - 1].p) << "the fraction never goes back";
        EXPECT_EQ(frames.back().p, 1.0f);
        const Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 0};
        for (const Frame& f : frames) {
            if (f.p > 0.05f && f.p < 0.8f) {
                EXPECT_EQ(f.left, white) << "p = " << f.p;
            }
            if (f.p < 0.9f) {
                EXPECT_EQ(f.right, black) << "p = " << f.p << ": the bar has not reached the end";
            }
        }
        EXPECT_EQ(frames.back().left.r, 0) << "faded out at the end";
    }
}

} // namespace
} // namespace zf

namespace zf {
namespace {

// The built-in production has a loading screen of its own, driven by the fraction: it draws
// something from the first frame on, and something else by the end.
TEST(ProgressDisplay, TheProductionsLoadingScreenChangesWithTheFraction)
{
    const HiddenGlContext gl;
    {
        const Vector2i size{128, 96};
        RenderTexture screen(size, 1, true);
        setScreenFramebuffer(screen.framebuffer);
        DemoSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        struct Frame {
            float p;
            std::vector<Rgba8> pixels;
        };
        std::vector<Frame> frames;
        ProjectLoader loader(builtinProjectBlob(), settings, [&](const ProjectLoader& l) {
            drawProgressFrame(l);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen.framebuffer);
            std::vector<Rgba8> pixels(static_cast<std::size_t>(size.x * size.y));
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            frames.push_back({l.progressFraction(), std::move(pixels)});
        });
        loader.buildProject();
        setScreenFramebuffer(0);

        ASSERT_GE(frames.size(), 10u);
        const auto lit = [](const std::vector<Rgba8>& pixels) {
            return std::count_if(pixels.begin(), pixels.end(), [](Rgba8 p) { return p.r + p.g + p.b > 60; });
        };
        // The first frames come before the loading screen itself is read.
        const auto shown = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.p > 0.0f; });
        ASSERT_NE(shown, frames.end());
        const Frame& first = *shown;
        const Frame& last = frames.back();
        EXPECT_LT(first.p, 0.2f);
        EXPECT_GT(last.p, 0.9f);
        EXPECT_GT(lit(first.pixels), 100) << "something on the screen from the start";
        std::size_t differing = 0;
        for (std::size_t i = 0; i < first.pixels.size(); ++i)
            differing += !(first.pixels[i] == last.pixels[i]);
        EXPECT_GT(differing, first.pixels.size() / 10) << "the picture follows the fraction";
    }
}

} // namespace
} // namespace zf
