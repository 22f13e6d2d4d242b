#pragma once
// Writes samples as an MP3 file with LAME.

#include <stdexcept>
#include <string>
#include <vector>

namespace zfmusic {

// A file that cannot be written or samples LAME does not take. The message names the file.
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes interleaved samples from -1 to 1, `channels` (1 or 2) to a frame, as a constant
// bit rate MP3. Its LAME tag records the encoder's delay and padding, so that a gapless
// decoder gives back exactly the frames that went in.
void writeMp3(const std::string& path, const std::vector<float>& samples, int channels, int rate, int kbps = 192);

} // namespace zfmusic
