#pragma once
// --render: the demo drawn off-screen on the music's clock, frame k at from + k / fps, each
// with the music's spectrum at its time, into a video file with the music for the same range
// (encoded on a second thread, a few frames behind) or into numbered PNGs. Ctrl-C stops after
// the frame in hand and leaves a playable file.

#include <functional>

#include "bitmap/pixel_image.h"
#include "shell/command_line.h"

namespace zf {

class VideoFile;

// Answers the exit status: 0 done (or stopped by Ctrl-C with a finished file), 1 a problem,
// said in one line on stderr.
int renderVideo(const CommandLine& options);

// Frames 0 .. count - 1 from `draw`, encoded into `file` on a second thread a few frames
// behind; `drawn(n)` after each frame handed over (false stops early). However the drawing
// ends (done, stopped, `draw` throwing) the encoder's thread is joined and the file finished
// with the frames handed over; then a throw goes on, as does the encoder's own failure.
struct EncodedFrames {
    double drawSeconds = 0, encodeSeconds = 0;
};
EncodedFrames encodeFrames(VideoFile& file, long count, const std::function<PixelImage(long)>& draw,
                           const std::function<bool(long)>& drawn);

} // namespace zf
