#include "shell/studio_picture.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "render/frame.h"
#include "render/gl.h"
#include "shell/picture_fit.h"

namespace zf {

StudioPicture::StudioPicture(Vector2i demo) : demo_(demo), size_(demo) {}

StudioPicture::~StudioPicture() = default;

void StudioPicture::drawFrame(DemoContext& context, float t)
{
    if (size_.x <= 0 || size_.y <= 0)
        return;
    // Storage is made again only when the size changes: a software rasterizer pays for it.
    if (!target_ || target_->size() != size_)
        target_ = std::make_unique<OffscreenFramebuffer>(size_);
    drawFrameInto(context, t, *target_);
}

void StudioPicture::drawWindow(Vector2i windowSize, float bottomPanelsHeight, float rightPanelWidth)
{
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::max(64.0f, static_cast<float>(windowSize.x) - rightPanelWidth),
                                    std::max(64.0f, static_cast<float>(windowSize.y) - bottomPanelsHeight)),
                             ImGuiCond_FirstUseEver);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Behind the panels even when clicked.
    ImGui::Begin("picture", nullptr,
                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
    const ImVec2 area = ImGui::GetContentRegionAvail();
    const Vector2i fitted = fitPicture({static_cast<int>(area.x), static_cast<int>(area.y)}, demo_);
    if (target_ && target_->size() == size_ && size_.x > 0) {
        // Centred in the free area, on whole pixels so that each texel is one pixel.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(static_cast<float>(static_cast<int>(at.x + (area.x - static_cast<float>(size_.x)) / 2)),
                                         static_cast<float>(static_cast<int>(at.y + (area.y - static_cast<float>(size_.y)) / 2))));
        // Shown as drawn: the frame's alpha is not a blend over the window.
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
        // GL's rows run bottom up.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(target_->colorTexture())),
                     ImVec2(static_cast<float>(size_.x), static_cast<float>(size_.y)), ImVec2(0, 1), ImVec2(1, 0));
        draw->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    }
    ImGui::End();
    ImGui::PopStyleVar();
    size_ = fitted;
}

PixelImage StudioPicture::grab() const
{
    if (!target_)
        return {};
    PixelImage image = readFramebuffer(target_->name(), target_->size());
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        image.pixels()[i].a = 255;
    return image;
}

} // namespace zf
