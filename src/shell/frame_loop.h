#pragma once
// The loop that runs while the music plays: one frame per turn, its time taken from what is
// being heard, so the picture stays in step with the sound at any frame rate.

namespace zf {

class DemoRun;
class DemoWindow;

// Starts the run's music, waits for it to play (at most a few seconds: then AudioError),
// draws frames until it stops, passes the run's end or the window asks to quit.
void runFrameLoop(DemoWindow& window, DemoRun& run);

} // namespace zf
