#pragma once
// --render: the demo drawn off-screen on the music's clock, frame k at from + k / fps, each
// with the music's spectrum at its time, into a video file with the music for the same range
// (encoded on a second thread, a few frames behind) or into numbered PNGs. Ctrl-C stops after
// the frame in hand and leaves a playable file.

#include "shell/command_line.h"

namespace zf {

// Answers the exit status: 0 done (or stopped by Ctrl-C with a finished file), 1 a problem,
// said in one line on stderr.
int renderVideo(const CommandLine& options);

} // namespace zf
