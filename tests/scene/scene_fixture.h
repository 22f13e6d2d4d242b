#pragma once
// Scenes written in the text format, drawn off-screen and read back.

#include <memory>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/gl_fixture.h"
#include "scene/scene_operator.h"
#include "scene/scene_to_render.h"

namespace zf::test {

// The first operator of class T in the project, in node order.
template <class T>
T& first(Project& project, int skip = 0)
{
    for (const auto& op : project.operators)
        if (auto* found = dynamic_cast<T*>(op.get()))
            if (skip-- == 0)
                return *found;
    throw std::logic_error("no operator of that class");
}

// The camera the picture tests look through, with the given child lines appended (indented
// by eight spaces): eye at (0, 0, 5) looking down -z, 45 degrees, near 1, far 100, clearing
// colour and depth to black.
inline std::string cameraOver(const std::string& child, const std::string& aspect = "1")
{
    return "  view: SceneToRender\n"
           "    Camera\n"
           "      eye = (0, 0, 5)\n"
           "      target = (0, 0, 0)\n"
           "      fieldOfView = 45\n"
           "      zoom = (1, 1)\n"
           "      aspect = " +
           aspect +
           "\n"
           "      clearMask = 3\n"
           "      clearColor = #000000ff\n"
           "      nearPlane = 1\n"
           "      farPlane = 100\n" +
           child;
}

class SceneTest : public GlTest {
protected:
    // Draws `root` as the frame loop draws a clip's root, into a fresh off-screen framebuffer
    // of `size`, and reads it back (row 0 at the bottom).
    std::vector<Rgba8> drawOffscreen(RenderOperator& root, Vector2i size)
    {
        OffscreenFramebuffer screen(size);
        glViewport(0, 0, size.x, size.y);
        setInitialFrameState();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushAttrib(allAttributeGroups);
        glEnable(GL_NORMALIZE);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        root.drawToScreen();
        glPopAttrib();
        std::vector<Rgba8> pixels = readPixels(0, 0, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    std::vector<Rgba8> drawScene(Project& project, Vector2i size)
    {
        return drawOffscreen(first<SceneToRender>(project), size);
    }
};

inline const Rgba8& pixelAt(const std::vector<Rgba8>& pixels, Vector2i size, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)];
}

inline int brightness(const Rgba8& c) { return c.r + c.g + c.b; }

} // namespace zf::test
