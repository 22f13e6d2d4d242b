/*
 * Clears and renders the studio's panels so that their large backgrounds are not blended. A panel
 * opened through beginClearedPanel draws no background; renderPanels later walks the finished draw
 * lists in order, finds that panel's window by the list's owner name and clears its rectangle
 * before rendering the list. beginOpaque and endOpaque queue callbacks that take effect in that
 * same walk.
 */
#include "shell/studio_drawing.h"

#include <backends/imgui_impl_opengl2.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "render/gl.h"
#include "shell/studio_layout.h"

namespace zf {

namespace {

bool isClearedPanel(const char* name)
{
    return name && std::any_of(std::begin(clearedPanels), std::end(clearedPanels),
                               [&](const char* panel) { return std::strcmp(panel, name) == 0; });
}

void clearRectangle(const ImGuiWindow& window, const ImDrawData& data)
{
    const float scaleX = data.FramebufferScale.x, scaleY = data.FramebufferScale.y;
    const auto x = static_cast<GLint>((window.Pos.x - data.DisplayPos.x) * scaleX);
    const auto w = static_cast<GLsizei>(window.Size.x * scaleX);
    const auto h = static_cast<GLsizei>(window.Size.y * scaleY);
    const auto framebufferHeight = static_cast<GLint>(data.DisplaySize.y * scaleY);
    // ImGui measures from the top, GL's scissor from the bottom: in a framebuffer 1000 high, a
    // panel at 100 that is 300 high starts at 600.
    const auto y = framebufferHeight - static_cast<GLint>((window.Pos.y - data.DisplayPos.y) * scaleY) - h;
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    // The style's colour as it would blend over the dark window behind.
    glClearColor(c.x * c.w, c.y * c.w, c.z * c.w, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

} // namespace

void beginOpaque(ImDrawList& draw)
{
    draw.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }, nullptr);
}

void endOpaque(ImDrawList& draw)
{
    draw.AddCallback([](const ImDrawList*, const ImDrawCmd*) { glEnable(GL_BLEND); }, nullptr);
}

bool beginClearedPanel(const char* name, ImGuiWindowFlags flags)
{
    // Begin draws the background, so the colour can be popped straight after it.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    const bool shown = ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleColor();
    return shown;
}

void renderPanels(ImDrawData& data)
{
    for (int i = 0; i < data.CmdListsCount; ++i) {
        ImDrawList* list = data.CmdLists[i];
        if (isClearedPanel(list->_OwnerName))
            if (const ImGuiWindow* window = ImGui::FindWindowByName(list->_OwnerName))
                clearRectangle(*window, data);
        // A copy holding one list, so that the next panel's clear comes after this panel's pixels.
        ImDrawData one = data;
        one.CmdLists = &list;
        one.CmdListsCount = 1;
        one.TotalIdxCount = list->IdxBuffer.Size;
        one.TotalVtxCount = list->VtxBuffer.Size;
        ImGui_ImplOpenGL2_RenderDrawData(&one);
    }
}

} // namespace zf
