/*
 * Encodes the samples in chunks through LAME into a buffer in memory, then puts the finished tag
 * over the first frame and writes the file. The order is fixed: set up, encode, flush, tag, write.
 * Failures that LAME reports and a failed write both leave as EncodeError.
 */
#include "mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "files/whole_file.h"

namespace zfmusic {
namespace {

// Lets unique_ptr close the encoder on every way out, the exceptions included.
struct LameCloser {
    void operator()(lame_global_flags* lame) const { lame_close(lame); }
};
using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

Lame startEncoder(const std::string& path, int channels, int rate, int kbps)
{
    Lame lame(lame_init());
    if (!lame)
        throw EncodeError(path + ": cannot start the MP3 encoder");
    lame_set_num_channels(lame.get(), channels);
    lame_set_in_samplerate(lame.get(), rate);
    lame_set_out_samplerate(lame.get(), rate); // never resampled: positions stay those of the input
    lame_set_mode(lame.get(), channels == 2 ? JOINT_STEREO : MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    lame_set_quality(lame.get(), 2);
    // Makes LAME keep the first frame free for its tag, at a constant bit rate too; writeTag
    // depends on that frame.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // An ID3v2 tag would come first in the stream, and writeTag would then overwrite it instead of
    // the reserved frame.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    // The channel count is settled here, before writeMp3 divides by it.
    if ((channels != 1 && channels != 2) || lame_init_params(lame.get()) < 0)
        throw EncodeError(path + ": cannot encode " + std::to_string(channels) + " channels at " +
                          std::to_string(rate) + " Hz, " + std::to_string(kbps) + " kbps");
    return lame;
}

void append(std::vector<std::uint8_t>& out, const std::string& path, const unsigned char* bytes, int count)
{
    // Negative counts are LAME's errors. A count of 0 is normal: the encoder holds samples back
    // until it has enough for a frame.
    if (count < 0)
        throw EncodeError(path + ": the MP3 encoder failed (" + std::to_string(count) + ")");
    out.insert(out.end(), bytes, bytes + count);
}

// LAME left room for its tag in the first frame; the tag is only known at the end.
void writeTag(lame_global_flags* lame, std::vector<std::uint8_t>& out, const std::string& path)
{
    unsigned char tag[2880];
    const std::size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (size == 0 || size > sizeof tag || size > out.size())
        throw EncodeError(path + ": the MP3 encoder gave no tag frame");
    // Copied over the reserved bytes, not inserted, so the audio frames after it keep their
    // places.
    std::copy(tag, tag + size, out.begin());
}

} // namespace

void writeMp3(const std::string& path, const std::vector<float>& samples, int channels, int rate, int kbps)
{
    Lame lame = startEncoder(path, channels, rate, kbps);
    // Encoded in memory (a few megabytes), then written whole or not at all.
    std::vector<std::uint8_t> out;

    // LAME takes the channels apart; for mono it reads only the left.
    constexpr int chunkFrames = 8192;
    std::vector<float> left(chunkFrames);
    std::vector<float> right(chunkFrames);
    // LAME's worst case for one chunk: 8192 * 5 / 4 + 7200 = 17440 bytes.
    std::vector<unsigned char> mp3(chunkFrames * 5 / 4 + 7200);
    // Samples left over that do not fill a frame are dropped.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t first = 0; first < frames; first += chunkFrames) {
        const int count = static_cast<int>(std::min<std::size_t>(chunkFrames, frames - first));
        for (int i = 0; i < count; ++i) {
            left[i] = samples[(first + i) * channels];
            // In stereo, frame 1 is samples 2 and 3. In mono the offset is 0, so both sides get
            // the same sample.
            right[i] = samples[(first + i) * channels + channels - 1];
        }
        const int bytes = lame_encode_buffer_ieee_float(lame.get(), left.data(), right.data(), count, mp3.data(),
                                                        static_cast<int>(mp3.size()));
        append(out, path, mp3.data(), bytes);
    }
    // Brings out what the encoder still holds. It has to come before the tag, which describes the
    // whole stream.
    append(out, path, mp3.data(), lame_encode_flush(lame.get(), mp3.data(), static_cast<int>(mp3.size())));
    writeTag(lame.get(), out, path);
    try {
        zf::writeWholeFile(path, out);
    } catch (const zf::FileWriteError& e) {
        throw EncodeError(e.what());
    }
}

} // namespace zfmusic
