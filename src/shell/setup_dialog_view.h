#pragma once
// The setup dialog on screen: a small borderless window in the middle of the display, drawn
// with Dear ImGui, showing and changing a SetupDialogModel. Keyboard: arrows and Tab move,
// space chooses, Enter starts, Escape is exit.

#include "shell/setup_dialog_model.h"

namespace zf {

// The display's modes, for the model's full-screen list.
std::vector<DisplayMode> displayModes();

// Runs the dialog until start or exit; answers true for start. Throws WindowError when no
// window can be opened.
bool runSetupDialogWindow(SetupDialogModel& model);

} // namespace zf
