/*
 * Draws Dear ImGui's lists with GL one at a time, from the back forward, keeping the cleared
 * panels' pixels from frame to frame. PanelLayer::render finds a panel's rectangle, hashes its
 * list with it, and compares the result with the number held in drawn_ to decide whether the layer
 * must be painted again. The blit to the window happens either way, at the list's own turn. The
 * small helpers are for code that builds the lists: they queue blend changes, upload pixels and
 * open a panel without its background.
 */
#include "studio_view/panel_drawing.h"

#include <backends/imgui_impl_opengl2.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "render/frame.h"
#include "render/gl.h"
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

bool isClearedPanel(const char* name)
{
    // Names are compared by content, and a list without an owner name counts as not cleared.
    return name && std::any_of(std::begin(clearedPanels), std::end(clearedPanels),
                               [&](const char* panel) { return std::strcmp(panel, name) == 0; });
}

// A window's rectangle in GL's framebuffer pixels (rows from the bottom).
struct Rectangle {
    GLint x = 0, y = 0;
    GLsizei w = 0, h = 0;
};

// ImGui measures from the top, GL from the bottom. With a scale of 1, a display 720 high and a
// window at y 100 that is 200 high, y is 720 - 100 - 200 = 420. The height must therefore be known
// before y.
Rectangle windowRectangle(const ImGuiWindow& window, const ImDrawData& data)
{
    const float scaleX = data.FramebufferScale.x, scaleY = data.FramebufferScale.y;
    Rectangle r;
    r.x = static_cast<GLint>((window.Pos.x - data.DisplayPos.x) * scaleX);
    r.w = static_cast<GLsizei>(window.Size.x * scaleX);
    r.h = static_cast<GLsizei>(window.Size.y * scaleY);
    const auto framebufferHeight = static_cast<GLint>(data.DisplaySize.y * scaleY);
    r.y = framebufferHeight - static_cast<GLint>((window.Pos.y - data.DisplayPos.y) * scaleY) - r.h;
    return r;
}

// What a draw list draws, as one number: its vertices, indices and commands, and where.
std::uint64_t fingerprint(const ImDrawList& list, const Rectangle& rect)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    const auto mix = [&](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // Field by field, so that padding inside ImDrawCmd cannot alter the hash. A texture counts
        // by its id alone, not by its pixels.
        mix(&cmd.ClipRect, sizeof cmd.ClipRect);
        mix(&cmd.TextureId, sizeof cmd.TextureId);
        mix(&cmd.ElemCount, sizeof cmd.ElemCount);
        mix(&cmd.UserCallback, sizeof cmd.UserCallback);
    }
    // The rectangle decides which pixels are cleared and copied, so a move or a resize must give a
    // new number.
    mix(&rect, sizeof rect);
    return h;
}

void clearRectangle(const Rectangle& r)
{
    // The scissor confines glClear to this panel; without it the other panels' kept pixels would
    // go too. The attribute stack then brings back the earlier scissor and clear colour.
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.w, r.h);
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    // The style's colour as it would blend over the dark window behind.
    glClearColor(c.x * c.w, c.y * c.w, c.z * c.w, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

} // namespace

void beginOpaque(ImDrawList& draw)
{
    // The callback runs when the list is rendered, in its place among the commands. Blending stays
    // off for what follows until endOpaque's callback, so both belong in the same list.
    draw.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
}

void endOpaque(ImDrawList& draw)
{
    draw.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glEnable(GL_BLEND); }, nullptr);
}

void uploadImage(GlTexture& texture, const PixelImage& image, GLint minFilter)
{
    if (!texture)
        texture = GlTexture::create();
    GLint previous = 0;
    // The caller's texture binding is put back at the end.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, so `minFilter` must be one that needs no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

bool beginClearedPanel(const char* name, ImGuiWindowFlags flags)
{
    // Begin reads this colour for the background, and it is popped at once so that clearRectangle
    // later finds the style's real one. The caller owes an ImGui::End whatever the answer.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    const bool shown = ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleColor();
    return shown;
}

PanelLayer::PanelLayer() = default;
PanelLayer::~PanelLayer() = default;

void PanelLayer::render(ImDrawData& data, Vector2i window)
{
    if (!layer_ || layer_->size() != window) {
        layer_ = std::make_unique<OffscreenFramebuffer>(window);
        // A new layer holds none of the panels, so each must be painted again.
        drawn_.clear();
    }
    for (int i = 0; i < data.CmdListsCount; ++i) {
        ImDrawList* list = data.CmdLists[i];
        // The copy keeps the display's position and scale but carries a single list, with totals
        // to match.
        ImDrawData one = data;
        one.CmdLists = &list;
        one.CmdListsCount = 1;
        one.TotalIdxCount = list->IdxBuffer.Size;
        one.TotalVtxCount = list->VtxBuffer.Size;
        const ImGuiWindow* panel = isClearedPanel(list->_OwnerName) ? ImGui::FindWindowByName(list->_OwnerName) : nullptr;
        if (!panel) {
            ImGui_ImplOpenGL2_RenderDrawData(&one);
            continue;
        }
        const Rectangle rect = windowRectangle(*panel, data);
        const std::uint64_t drawing = fingerprint(*list, rect);
        // A panel not seen before starts at 0, which its first fingerprint is expected to differ
        // from.
        std::uint64_t& held = drawn_[list->_OwnerName];
        if (held != drawing) {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, layer_->name());
            clearRectangle(rect);
            ImGui_ImplOpenGL2_RenderDrawData(&one);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            held = drawing;
        }
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, layer_->name());
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        glBlitFramebufferEXT(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, rect.x, rect.y, rect.x + rect.w,
                             rect.y + rect.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
}

} // namespace zf
