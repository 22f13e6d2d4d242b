#pragma once
// The studio's panels to GL. A software rasterizer pays about ten times more for a blended
// pixel than for a cleared one, and the panels' backgrounds are most of their pixels: so the
// big panels are opened without a background, and their rectangles are cleared to the panel
// colour just before each one's draw list, window by window from the back (so that a panel
// moved over another still covers it).

#include <imgui.h>

namespace zf {

// Begin for one of the cleared panels (studio_layout.h lists them).
bool beginClearedPanel(const char* name, ImGuiWindowFlags flags = 0);

// What is drawn between these two replaces what is under it (an image's alpha is not blended
// over the panel). Not Dear ImGui's reset callback: this backend's pushes its matrices again
// and leaves them pushed, one level of GL's stacks a frame.
void beginOpaque(ImDrawList& draw);
void endOpaque(ImDrawList& draw);

// Renders the frame's draw data: each cleared panel's rectangle cleared first.
void renderPanels(ImDrawData& data);

} // namespace zf
