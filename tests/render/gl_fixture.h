#pragma once
// Tests that draw: one hidden OpenGL context for the whole test program (the render texture
// pool outlives every test, and its GL objects belong to that context), projects written in
// the text format, and pixels read back.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap/pixel_image.h"
#include "project/compiler_fixture.h"
#include "graph/demo_context.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "render/active_render_target.h"
#include "render/gl.h"
#include "render/hidden_gl_context.h"

namespace zf::test {

class GlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::unique_ptr<HiddenGlContext> context;
        static std::string failure;
        if (!context && failure.empty()) {
            try {
                context = std::make_unique<HiddenGlContext>();
            } catch (const GlContextError& e) {
                failure = e.what();
            }
        }
        if (!context)
            GTEST_FAIL() << failure;
        DemoContext::current().setResolution(64, 48);
        activeRenderTarget().setActive(nullptr);
        setScreenFramebuffer(0);
        bindScreenFramebuffer();
    }

    void TearDown() override
    {
        activeRenderTarget().setActive(nullptr);
        DemoContext::current().tracks.clear();
        DemoContext::current().setTime(0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the test left a GL error behind";
    }

    // Compiles and loads a project whose graph is `graph` (the settings tail is added).
    std::unique_ptr<Project> load(const std::string& graph, const std::string& sections = "")
    {
        const std::vector<std::uint8_t> blob = compileSource(projectSource(graph, sections));
        // The output resolution the fixture sets for stand-alone operators.
        DemoSettings settings;
        settings.width = 64;
        settings.height = 48;
        ProjectLoader loader(blob, settings);
        loader.buildProject();
        return loader.takeProject();
    }
};

// The graph of a frame: `screen`, a merge into the cleared screen target, with a layer over
// the whole screen, blended by alpha, of an uploaded bitmap (nearest texels). The bitmap's
// graph follows, indented by eight spaces; further layers of the merge by four.
inline const char* const screenWithLayer = "  screen: RenderMerge\n"
                                           "    RenderTarget\n"
                                           "      clearMask = 3\n"
                                           "    Layer2D\n"
                                           "      size = (1, 1)\n"
                                           "      fitWidth = 1\n"
                                           "      tint = #ffffffff\n"
                                           "      srcColorFactor = 770\n"
                                           "      dstColorFactor = 771\n"
                                           "      srcAlphaFactor = 1\n"
                                           "      BitmapToRender\n"
                                           "        magFilter = 9728\n";

// A parameter of an operator, by name.
template <class P>
P& param(Operator& op, const char* name)
{
    for (std::size_t i = 0; i < op.parameterCount(); ++i)
        if (std::string(op.parameterName(i)) == name)
            return dynamic_cast<P&>(*op.parameter(i));
    throw std::logic_error(std::string("no parameter ") + name);
}

// The pixels of the bound read framebuffer, row 0 at the bottom as GL has them.
inline std::vector<Rgba8> readPixels(int x, int y, int width, int height)
{
    std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline Rgba8 readPixel(int x, int y) { return readPixels(x, y, 1, 1)[0]; }

// Level 0 of a texture, row 0 at the bottom.
inline std::vector<Rgba8> readTexture(GLuint texture, int width, int height)
{
    std::vector<Rgba8> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

} // namespace zf::test

namespace zf {
inline std::ostream& operator<<(std::ostream& out, const Rgba8& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace zf
