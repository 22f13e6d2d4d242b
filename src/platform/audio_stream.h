#pragma once
// AudioStream: the music. The whole file is decoded at open, so byte positions (of the
// decoded stream as 16-bit stereo at the file's rate, 4 bytes a frame) convert to and from
// seconds exactly. It plays through SDL2 audio on the default device, or runs on a virtual
// clock whose position the caller sets (screenshots, offline rendering, tests).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/music_handover.h"

namespace zf {

// A music file that is missing or cannot be decoded, or an output that cannot be opened.
// The message names the file.
struct AudioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioStream : public MusicHandOver::SampleSource {
public:
    enum class Clock { Device, Virtual };
    static constexpr int bytesPerFrame = 4;

    // Decodes the whole file. Throws AudioError when it is missing or undecodable.
    static std::unique_ptr<AudioStream> open(const std::string& path, Clock clock);
    ~AudioStream() override; // stops playback first

    int sampleRate() const;
    std::uint64_t length() const; // in bytes

    double bytesToSeconds(std::uint64_t bytes) const;
    // Whole frames: the byte position of the frame that starts at or before that time.
    std::uint64_t secondsToBytes(double seconds) const;

    // Before play: where playback starts. On the virtual clock: the position now; callbacks
    // whose positions were passed run here, in position order, on the calling thread.
    void setPosition(std::uint64_t bytes);

    // Runs `callback` once when playback passes `bytes`: on the audio thread with the device
    // clock, inside setPosition with the virtual one. Callbacks at equal positions run in the
    // order they were added.
    using SyncCallback = std::function<void(AudioStream&)>;
    void addSync(std::uint64_t bytes, SyncCallback callback);

    // Starts playback. Device clock: opens the default output (SDL_AUDIODRIVER=dummy plays
    // into nothing at real speed). When it cannot be opened, says so once on stderr and plays
    // on the silent output instead, so the picture keeps its time.
    void play();
    // True from play until the end of the music or stop.
    bool isActive() const;
    // The byte position of what is being heard now: with the device clock, what was handed to
    // the output minus what is still waiting in its buffer.
    std::uint64_t position() const;
    void stop();

    // The whole decoded music: 16-bit stereo frames at sampleRate(), interleaved.
    std::span<const std::int16_t> pcm() const;

    // The newest floatCount / 2 stereo frames up to the position, interleaved left, right,
    // from -1 to 1; zeros before the start of the music.
    void fill(float* samples, std::size_t floatCount) override;

private:
    AudioStream();
    struct State;
    std::unique_ptr<State> state_;
};

// Where the music file is looked for, in order: the working directory, beside the
// executable, the data directory of the installed tree the executable sits in
// (BIN/../share/zentrofalk, wherever the tree was unpacked), the data directory the build was
// configured to install into. The first that exists, or `name` itself.
std::string findMusicFile(const std::string& name);
// Those places for a relative `name` and the executable's path (empty: unknown), in order.
std::vector<std::string> musicFileCandidates(const std::string& name, const std::string& executable);

} // namespace zf
