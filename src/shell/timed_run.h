#pragma once
// --timedemo: the whole demo drawn off-screen on the virtual clock (frame k at k / fps
// seconds, the music's spectrum at that time), as fast as it goes, without a window; then the
// precalculation time and the frame times, overall and per section of the tempo map.

#include "shell/command_line.h"
#include "shell/offscreen_run.h"

namespace zf {

// Answers the exit status; the report goes to stdout, problems are one line on stderr.
int runTimedDemo(const CommandLine& options, const PrepareRun& prepare = {});

} // namespace zf
