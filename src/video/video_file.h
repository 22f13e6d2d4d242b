#pragma once
// VideoFile: a video with sound written through FFmpeg's libraries: H.264 pictures (yuv420p)
// and the music as AAC, muxed into whatever container the file name's extension names (MP4,
// MKV, ...). Frames come in order, one every 1/fps seconds; the sound for the whole range is
// handed over at the start and written alongside the pictures, so the file interleaves them.
// The file is finished (and playable) by finish() or, failing that, by the destructor.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "bitmap/pixel_image.h"

namespace zf {

// A file that cannot be made: an unknown extension, a path that cannot be written, an
// encoder this FFmpeg lacks. The message names the file.
struct VideoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether a video could be written at `path`: a format FFmpeg knows by the extension, and a
// folder that exists and may be written. Throws the VideoError the file would give, so that
// it is said before anything is drawn.
void checkVideoPath(const std::string& path);

struct VideoSettings {
    Vector2i size;     // of the frames handed in; odd sides are cut to even in the file
    int fps = 60;
    int crf = 20;      // H.264 quality: 0 lossless .. 51 worst
    int audioRate = 44100;
    // 16-bit stereo, interleaved, for the whole video (shorter is padded with silence).
    std::span<const std::int16_t> audio;
    // Without it the file holds pictures only: a piece of a video rendered in parts, whose
    // sound is added once when the parts are joined.
    bool withSound = true;
};

class VideoFile {
public:
    VideoFile(const std::string& path, const VideoSettings& settings);
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // The next frame, in image order (row 0 at the top), of the settings' size.
    void writeFrame(const PixelImage& frame);
    // Flushes the encoders and writes the container's index. Safe to call once.
    void finish();

    long framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zf
