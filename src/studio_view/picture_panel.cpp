/*
 * Draws the demo into an off-screen framebuffer, lays out the window around it and copies the
 * pixels there. In a frame, drawFrame fills target_ at size_, drawWindow places that picture in
 * shown_ and then stores the newly fitted size_, and copyToWindow blits to the place found. A
 * resize of the window therefore reaches the drawing at the next drawFrame.
 */
#include "studio_view/picture_panel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "graph/demo_context.h"
#include "render/frame.h"
#include "render/gl.h"
#include "studio/picture_fit.h"
#include "studio_view/panel_layout.h"

namespace zf {

// The demo's own size serves for the first drawFrame, before any window has been measured.
PicturePanel::PicturePanel(Vector2i demo) : demo_(demo), size_(demo) {}

PicturePanel::~PicturePanel() = default;

void PicturePanel::drawFrame(DemoContext& context, float t)
{
    if (size_.x <= 0 || size_.y <= 0)
        return;
    // Storage is made again only when the size changes: a software rasterizer pays for it.
    if (!target_ || target_->size() != size_)
        target_ = std::make_unique<OffscreenFramebuffer>(size_);
    drawFrameInto(context, t, *target_);
}

std::optional<Vector2i> PicturePanel::drawWindow(Vector2i windowSize, float bottomPanelsHeight, float rightPanelWidth,
                                                  StudioPlaces& places)
{
    std::optional<Vector2i> clicked;
    ImGui::SetNextWindowPos(ImVec2(0, 0), panelPlacement());
    // A window of 1280 x 720 with 380 taken at the right and 200 below leaves 900 x 520; the floor
    // of 64 keeps a tiny window from giving a zero or negative size.
    ImGui::SetNextWindowSize(ImVec2(std::max(64.0f, static_cast<float>(windowSize.x) - rightPanelWidth),
                                    std::max(64.0f, static_cast<float>(windowSize.y) - bottomPanelsHeight)),
                             panelPlacement());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Behind the panels even when clicked.
    ImGui::Begin("picture", nullptr,
                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoBackground);
    const ImVec2 area = ImGui::GetContentRegionAvail();
    const Vector2i fitted = fitPicture({static_cast<int>(area.x), static_cast<int>(area.y)}, demo_);
    // Forgotten each frame, so that copyToWindow does nothing unless a picture of the right size
    // is there.
    shown_.reset();
    if (target_ && target_->size() == size_ && size_.x > 0) {
        // Centred in the free area, on whole pixels: the picture is copied there as it is.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        shown_ = Vector2i{static_cast<int>(at.x + (area.x - static_cast<float>(size_.x)) / 2),
                          static_cast<int>(at.y + (area.y - static_cast<float>(size_.y)) / 2)};
        // One item over the whole area, margins included, gives IsItemHovered something to test;
        // the range check below drops clicks on the margins.
        ImGui::Dummy(area);
        places.mark("picture", ImVec2(static_cast<float>(shown_->x + size_.x / 2), static_cast<float>(shown_->y + size_.y / 2)));
        const ImGuiIO& io = ImGui::GetIO();
        // The pointer has no place while it is outside the window (Dear ImGui then holds
        // -FLT_MAX), so it is only turned into a pixel for a click on the picture.
        if (ImGui::IsItemHovered() && io.KeyCtrl && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
            ImGui::IsMousePosValid()) {
            const Vector2i pixel{static_cast<int>(io.MousePos.x) - shown_->x, static_cast<int>(io.MousePos.y) - shown_->y};
            if (pixel.x >= 0 && pixel.y >= 0 && pixel.x < size_.x && pixel.y < size_.y)
                clicked = pixel;
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
    // Stored last, because everything above speaks of the picture already drawn at the old size.
    size_ = fitted;
    return clicked;
}

// The answer is an index from 0 in drawing order. If the pixel changes at k = 1 and k = 2 but not
// at k = 3, the second clip is meant and the answer is 1. A clip that leaves the pixel's colour as
// it was goes unnoticed.
std::optional<std::size_t> PicturePanel::pickClip(DemoContext& context, float t, Vector2i pixel)
{
    // `pixel` was measured in a picture of size_, so a target of another size cannot be asked.
    if (!target_ || target_->size() != size_)
        return std::nullopt;
    const auto readPixel = [&] {
        std::uint8_t rgba[4] = {};
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_->name());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom: in a picture 180 high, pixel row 0 is read from row 179.
        glReadPixels(pixel.x, size_.y - 1 - pixel.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return std::array<std::uint8_t, 4>{rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    const std::size_t clips = context.activeClipsAt(t).size();
    drawFrameInto(context, t, *target_, 0);
    std::array<std::uint8_t, 4> before = readPixel();
    std::optional<std::size_t> drew;
    for (std::size_t k = 1; k <= clips; ++k) {
        drawFrameInto(context, t, *target_, k);
        const std::array<std::uint8_t, 4> now = readPixel();
        if (now != before)
            drew = k - 1;
        // Each step is compared with the one before it, not with the empty picture, so a change is
        // laid to the clip just added.
        before = now;
    }
    drawFrameInto(context, t, *target_);
    return drew;
}

void PicturePanel::copyToWindow(int windowHeight) const
{
    if (!shown_)
        return;
    // A copy of the same size: exact, and far cheaper than a textured quad on a software rasterizer.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, target_->name());
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    // The lower edge in GL's rows: a window 720 high with a picture 400 high at y 50 gives 720 -
    // 50 - 400 = 270.
    const int bottom = windowHeight - shown_->y - size_.y;
    glBlitFramebufferEXT(0, 0, size_.x, size_.y, shown_->x, bottom, shown_->x + size_.x, bottom + size_.y,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

PixelImage PicturePanel::grab() const
{
    if (!target_)
        return {};
    PixelImage image = readFramebuffer(target_->name(), target_->size());
    // Blending may leave any alpha in the framebuffer; the picture on the screen has none.
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        image.pixels()[i].a = 255;
    return image;
}

} // namespace zf
