/*
 * Switches panelPlacement from FirstUseEver to Always by one flag, until panelsPlaced clears it.
 */
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

bool again = false;

} // namespace

ImGuiCond panelPlacement() { return again ? ImGuiCond_Always : ImGuiCond_FirstUseEver; }

void placePanelsAgain() { again = true; }

void panelsPlaced() { again = false; }

} // namespace zf
