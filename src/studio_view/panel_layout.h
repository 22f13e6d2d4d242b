#pragma once
// Where the studio's panels open: the picture at the top left, the inspector along the right,
// the timeline along the bottom above the status line. Each can be moved and resized after;
// F2 puts them all back where they open (a window made tiny for a moment scrambles them, and
// Dear ImGui keeps them so).

#include <imgui.h>

namespace zf {

constexpr float statusLineHeight = 26;
constexpr float inspectorWidth = 380;

// The panels whose backgrounds are cleared rather than blended (panel_drawing.h).
constexpr const char* clearedPanels[] = {"inspector", "timeline", "status"};

// The condition for a panel's opening place and size this frame: their first frame, or the
// frame after placePanelsAgain. Like Dear ImGui's own context, this is one per process.
ImGuiCond panelPlacement();
void placePanelsAgain();
// At the end of each frame.
void panelsPlaced();

} // namespace zf
