#pragma once
// --sync for the runs without a window: the editor's keys fetched once before drawing.

#include "playback/demo_run.h"
#include "shell/command_line.h"

namespace zf {

// With --sync: the editor's keys for every track the project names, fetched once into the
// run's graph (a SyncError when no editor answers). Without it: nothing.
void fetchEditorKeys(DemoRun& run, const CommandLine& options);

} // namespace zf
