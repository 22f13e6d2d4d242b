#pragma once
// The studio's panels to GL. A software rasterizer pays about ten times more for a blended
// pixel than for a cleared or copied one, and for every small shape: so the big panels are
// opened without a background, drawn into a layer of their own with their rectangle cleared
// to the panel colour first, and drawn there again only when what they draw changed; each
// frame their rectangles are copied from the layer into the window. Other windows (popups,
// the curve view, the preview) are drawn straight into the window, all in Dear ImGui's order
// from the back, so that a window moved over a panel still covers it.

#include <imgui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "bitmap/pixel_image.h"
#include "math/vector.h"
#include "render/gl_handles.h"

namespace zf {

class OffscreenFramebuffer;

// Begin for one of the cleared panels (studio_layout.h lists them).
bool beginClearedPanel(const char* name, ImGuiWindowFlags flags = 0);

// What is drawn between these two replaces what is under it (an image's alpha is not blended
// over the panel). Not Dear ImGui's reset callback: this backend's pushes its matrices again
// and leaves them pushed, one level of GL's stacks a frame.
void beginOpaque(ImDrawList& draw);
void endOpaque(ImDrawList& draw);

// A GL texture as Dear ImGui's backend names it.
inline ImTextureID textureId(GLuint texture) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)); }

// `image` into `texture` (made when it has no name yet), to show with Dear ImGui: nearest
// pixels when enlarged, `minFilter` when made smaller.
void uploadImage(GlTexture& texture, const PixelImage& image, GLint minFilter);

class PanelLayer {
public:
    PanelLayer();
    ~PanelLayer();
    // Renders the frame's draw data into the window's back buffer (`window` pixels).
    void render(ImDrawData& data, Vector2i window);

private:
    std::unique_ptr<OffscreenFramebuffer> layer_;
    std::map<std::string, std::uint64_t> drawn_; // per panel: what the layer holds of it
};

} // namespace zf
