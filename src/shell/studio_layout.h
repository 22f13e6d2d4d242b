#pragma once
// Where the studio's panels open: the picture at the top left, the inspector along the right,
// the timeline along the bottom above the status line. Each can be moved and resized after.

namespace zf {

constexpr float statusLineHeight = 26;
constexpr float inspectorWidth = 380;

// The panels whose backgrounds are cleared rather than blended (studio_drawing.h).
constexpr const char* clearedPanels[] = {"inspector", "timeline", "status"};

} // namespace zf
