#pragma once
// The loop that runs while the music plays: one frame per turn, its time taken from what is
// being heard, so the picture stays in step with the sound at any frame rate.

namespace zf {

class AudioStream;
class DemoWindow;
class Playback;

// Starts the music, waits for it to play (at most a few seconds: then AudioError), draws
// frames until it stops or passes the end time.
void runFrameLoop(DemoWindow& window, Playback& playback, AudioStream& music);

} // namespace zf
