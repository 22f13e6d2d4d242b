#pragma once
// --screenshot: the frame at one music time, drawn off-screen on the virtual clock (so that
// the spectrum and every animation are exactly what they would be at that moment of
// playback) and written as PNG. No dialog, no window, no sound.

#include "shell/command_line.h"
#include "shell/offscreen_run.h"

namespace zf {

// Answers the exit status; problems are one line on stderr.
int takeScreenshot(const CommandLine& options, const PrepareRun& prepare = {});

} // namespace zf
