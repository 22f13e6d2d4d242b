#pragma once
// --dev: the developer player. The demo in a window with an overlay: time, bar.beat and
// section, frame rate and a frame time graph, the clips playing; play and pause, seeking by
// seconds and sections, a loop, a quarter to twice the speed; the music follows (muted while
// paused or at another speed). The project file is compiled again whenever it changes, and
// its errors shown while the last good project plays on.

#include "shell/command_line.h"

namespace zf {

// Answers the exit status (problems before the window opens: one line on stderr, 1).
int runDevPlayer(const CommandLine& options);

} // namespace zf
