#pragma once
// RenderTexture: an off-screen drawing destination whose colour (and optionally depth) ends
// up in ordinary 2-D textures. With multisampling, drawing goes to multisample renderbuffers
// of a second framebuffer and resolve() blits them into the textures.

#include "math/vector.h"
#include "render/gl.h"
#include "render/gl_handles.h"

namespace zf {

enum class MultisampleSupport { Unknown, Absent, Present };

// Decided once per render context, when its first render texture is made, from the GL's
// extensions.
MultisampleSupport multisampleSupport();
// Sets the decision by hand: tests use it to take either path.
void setMultisampleSupport(MultisampleSupport support);

class RenderTexture {
public:
    RenderTexture(Vector2i size, int useCount, bool hasDepth);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Re-creates the GL objects when either value changes; equal values change nothing.
    void setMultisample(int samples, bool linearFilter);
    // Makes this the drawing destination with a viewport of its full size.
    void bind();
    // Ends drawing into it: resolves the samples into the textures, then binds the active
    // render target again.
    void resolve();

    bool isMultisampled() const { return samplesUsed_ > 0; }

    int width = 0;
    int height = 0;
    bool hasDepth = false;
    int samples = 0;
    bool linearFilter = true;
    int useCount = 0; // holders; 0 means free for the pool to hand out

    GlFramebuffer framebuffer;
    GlTexture colorTexture;
    GlTexture depthTexture;
    GlFramebuffer msFramebuffer;
    GlRenderbuffer msColorRenderbuffer;
    GlRenderbuffer msDepthRenderbuffer;

    // How many times the GL objects were made, for tests of re-creation.
    int creations = 0;

private:
    // The samples asked for, at most as many as the driver offers (some offer none): a
    // renderbuffer of more is refused and leaves the target incomplete and its picture black.
    int samplesUsed_ = 0;

    void create();
    void createMultisampled();
    void createSingleSampled();
    void destroy();
};

} // namespace zf
