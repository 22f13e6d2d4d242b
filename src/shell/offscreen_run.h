#pragma once
// What every run without a window shares (screenshots, the timed run, video export): the
// project and its music on the virtual clock, a hidden GL context, and one line on stderr with
// exit status 1 for any problem. Never a message box: nobody is there to click.

#include <functional>

#include "playback/demo_run.h"
#include "graph/demo_settings.h"
#include "shell/command_line.h"

namespace zf {

// Opens the project and the music, then a hidden GL context, and runs `work` while it is
// current; `work` makes the DemoRun (which checks the GL) and leaves nothing of it behind.
// Answers the exit status.
using OffscreenWork = std::function<void(RunInputs inputs, const DemoSettings& settings)>;
int runOffscreen(const CommandLine& options, const DemoSettings& settings, const OffscreenWork& work);

// What a mode does to its run once it is loaded, before it draws. The full program passes
// fetchEditorKeys (shell/editor_keys.h); the player, which follows no editor, nothing, so
// that the sync client is not even linked into it.
using PrepareRun = std::function<void(DemoRun& run, const CommandLine& options)>;

} // namespace zf
