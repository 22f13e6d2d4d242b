#pragma once
// One frame of a project (its demo context): the time to every receiver, then each active clip's root drawn in
// track order. The frame loop runs it against the window; renderFrameToImage runs it into an
// image of any size, for screenshots and tests.

#include <cstddef>
#include <cstdint>

#include "bitmap/pixel_image.h"
#include "render/gl_handles.h"

namespace zf {

class DemoContext;

// A framebuffer with colour and depth renderbuffers, bound while it exists: a screen for
// frames drawn off-screen.
class OffscreenFramebuffer {
public:
    explicit OffscreenFramebuffer(Vector2i size);
    ~OffscreenFramebuffer();
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    GLuint name() const { return framebuffer_; }
    // The colour is a texture (nearest filtering), so a picture drawn here can be shown as one.
    GLuint colorTexture() const { return color_; }
    Vector2i size() const { return size_; }

private:
    Vector2i size_;
    GlTexture color_;
    GlRenderbuffer depth_;
    GlFramebuffer framebuffer_;
};

// The GL state the frame loop sets once before the first frame.
void setInitialFrameState();

// Sets time t, draws the active clips and binds the screen framebuffer again.
// `clipCount`: only the first that many of the active clips (the studio asks which clip drew a
// pixel by drawing them one more at a time).
void drawFrame(DemoContext& context, float t, std::size_t clipCount = SIZE_MAX);

// Draws the frame at time t into a new off-screen framebuffer of `size`, which stands for the
// screen meanwhile (the output resolution is set to `size`), and reads it back: row 0 is the
// top row, bytes red, green, blue, alpha. Needs a current GL context.
PixelImage renderFrameToImage(DemoContext& context, float t, Vector2i size);

// While it lives, `target` stands for the screen: it is bound, the viewport and the output
// resolution are its size. The screen, the resolution and the bound framebuffer are as they
// were afterwards.
class ScreenStandIn {
public:
    ScreenStandIn(DemoContext& context, const OffscreenFramebuffer& target);
    ~ScreenStandIn();
    ScreenStandIn(const ScreenStandIn&) = delete;
    ScreenStandIn& operator=(const ScreenStandIn&) = delete;

private:
    DemoContext& context_;
    GLuint previousScreen_;
    Vector2i previousResolution_, previousScreenSize_;
};

// Draws the frame at time t into `target`, which stands for the screen meanwhile (the output
// resolution is its size); the screen, the resolution and the bound framebuffer are as they
// were afterwards.
void drawFrameInto(DemoContext& context, float t, const OffscreenFramebuffer& target, std::size_t clipCount = SIZE_MAX);

// The pixels of a framebuffer of `size`: row 0 is the top row, bytes red, green, blue, alpha.
PixelImage readFramebuffer(GLuint framebuffer, Vector2i size);

// The same frame as the screen shows it, which has no alpha: every pixel opaque. For
// screenshots.
PixelImage renderScreenshot(DemoContext& context, float t, Vector2i size);

} // namespace zf
