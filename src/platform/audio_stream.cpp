#include "platform/audio_stream.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "graph/printable_text.h"

namespace zf {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the output is asked for a buffer of: 512 frames are 11.6 ms at 44100 Hz, short enough
// for the position (which lags by up to one buffer) and the position callbacks (run once a
// buffer) to keep up with the frames drawn.
constexpr Uint16 outputBufferFrames = 512;

struct DecodedMusic {
    int rate = 0;
    std::vector<std::int16_t> samples; // interleaved left, right
};

struct Mpg123Closer {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123 = std::unique_ptr<mpg123_handle, Mpg123Closer>;

[[noreturn]] void cannotDecode(const std::string& path, const std::string& why)
{
    throw AudioError(path + ": cannot decode: " + why);
}

void checkIsFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw AudioError(path + ": no such file");
    if (!std::filesystem::is_regular_file(path, error))
        throw AudioError(path + ": not a file");
    if (std::filesystem::file_size(path, error) == 0)
        throw AudioError(path + ": the music file is empty");
}

// A decoder that gives 16-bit stereo at whatever rate the file has, spreading mono over both
// channels, so that every file has 4 bytes a frame.
Mpg123 openDecoder(const std::string& path)
{
    int error = MPG123_OK;
    Mpg123 decoder(mpg123_new(nullptr, &error));
    if (!decoder)
        cannotDecode(path, mpg123_plain_strerror(error));
    // A damaged file is ours to report, once, not the library's to print about.
    mpg123_param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder.get(), rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder.get(), path.c_str()) != MPG123_OK)
        cannotDecode(path, mpg123_strerror(decoder.get()));
    return decoder;
}

int outputRate(mpg123_handle* decoder, const std::string& path)
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The decoder looks for the first frame here: a file without one is not MPEG audio.
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK)
        throw AudioError(path + ": not an MP3 file (no MPEG audio frame in it)");
    if (channels != 2 || encoding != MPG123_ENC_SIGNED_16 || rate <= 0)
        cannotDecode(path, "the decoder did not give 16-bit stereo");
    return static_cast<int>(rate);
}

DecodedMusic decodeMp3(const std::string& path)
{
    checkIsFile(path);
    Mpg123 decoder = openDecoder(path);
    DecodedMusic music;
    music.rate = outputRate(decoder.get(), path);

    constexpr std::size_t chunkSamples = 1 << 16;
    for (;;) {
        const std::size_t had = music.samples.size();
        music.samples.resize(had + chunkSamples);
        std::size_t bytes = 0;
        const int result = mpg123_read(decoder.get(), music.samples.data() + had, chunkSamples * 2, &bytes);
        music.samples.resize(had + bytes / 2);
        if (result == MPG123_DONE)
            break;
        if (result == MPG123_NEW_FORMAT && outputRate(decoder.get(), path) != music.rate)
            cannotDecode(path, "the sample rate changes within the file");
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            cannotDecode(path, mpg123_strerror(decoder.get()));
    }
    music.samples.resize(music.samples.size() / 2 * 2); // whole frames
    if (music.samples.empty())
        cannotDecode(path, "no audio in it");
    return music;
}

} // namespace

struct AudioStream::State {
    Clock clock = Clock::Virtual;
    int rate = 0;
    std::vector<std::int16_t> samples; // never changes after open: both threads read it freely
    std::uint64_t length = 0;

    // The position, guarded by positionMutex so that its parts always go together. With the
    // device clock `handed` is what went to the output and `handedAt` when it last grew;
    // `heard` is the latest position reported, which keeps the reports from going back.
    // With the virtual clock all three are the position.
    std::mutex positionMutex;
    std::uint64_t handed = 0;
    SteadyClock::time_point handedAt;
    std::uint64_t heard = 0;
    bool playing = false; // device clock: between play and stop

    std::atomic<bool> active{false};

    // One-time position callbacks by position; equal positions keep the order they were
    // added in. Taken out under the mutex and run after it is released, so that a callback
    // can call anything on the stream.
    std::mutex syncMutex;
    std::multimap<std::uint64_t, SyncCallback> syncs;

    SDL_AudioDeviceID device = 0;
    std::uint64_t bufferBytes = 0; // of the output, as it was opened

    // Opens the default output with the audio subsystem; on failure leaves neither open and
    // says why in `error`.
    bool openOutput(AudioStream& stream, std::string& error)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = outputBufferFrames;
        wanted.callback = &State::audioCallback;
        wanted.userdata = &stream;
        SDL_AudioSpec obtained{};
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        bufferBytes = std::uint64_t{obtained.samples} * bytesPerFrame;
        return true;
    }

    // Device clock, with positionMutex held: the newest output buffer is heard from the time
    // it is handed over, at the sample rate, so what is heard trails what was handed by what
    // is left of that buffer.
    std::uint64_t estimateHeard() const
    {
        const double waited = std::chrono::duration<double>(SteadyClock::now() - handedAt).count();
        const std::uint64_t drained = std::min(bufferBytes, static_cast<std::uint64_t>(waited * rate) * bytesPerFrame);
        const std::uint64_t waiting = bufferBytes - drained;
        return handed > waiting ? handed - waiting : 0;
    }

    // Runs, in position order, the callbacks in (from, to] and forgets them.
    void runSyncs(AudioStream& stream, std::uint64_t from, std::uint64_t to)
    {
        if (to <= from)
            return;
        // The list borrows its storage from the last call on this thread, so nothing is
        // allocated while the music plays (a callback that jumps the stream would find the
        // spare taken and make its own).
        thread_local std::vector<SyncCallback> spare;
        std::vector<SyncCallback> due = std::move(spare);
        due.clear();
        {
            std::lock_guard lock(syncMutex);
            const auto first = syncs.upper_bound(from);
            const auto last = syncs.upper_bound(to);
            for (auto it = first; it != last; ++it)
                due.push_back(std::move(it->second));
            syncs.erase(first, last);
        }
        for (SyncCallback& callback : due)
            callback(stream);
        due.clear();
        spare = std::move(due);
    }

    // The audio thread asks for the next `count` bytes of output.
    void feedOutput(AudioStream& stream, Uint8* out, std::uint64_t count)
    {
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        {
            std::lock_guard lock(positionMutex);
            from = handed;
            to = from + std::min(count, length - from);
            if (to > from) {
                handed = to;
                handedAt = SteadyClock::now();
            }
        }
        const auto* bytes = reinterpret_cast<const Uint8*>(samples.data());
        std::memcpy(out, bytes + from, to - from);
        std::memset(out + (to - from), 0, count - (to - from));
        runSyncs(stream, from, to);
        // Only after its callbacks ran, so that whoever sees the end knows they all did.
        if (to == length)
            active = false;
    }

    // SDL's audio thread. A position callback that throws ends the program: there is no one
    // on this thread to hand the error to.
    static void audioCallback(void* userdata, Uint8* out, int count)
    {
        auto* stream = static_cast<AudioStream*>(userdata);
        stream->state_->feedOutput(*stream, out, static_cast<std::uint64_t>(count));
    }
};

AudioStream::AudioStream() : state_(std::make_unique<State>()) {}

AudioStream::~AudioStream()
{
    stop();
    if (state_->device != 0) {
        SDL_CloseAudioDevice(state_->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<AudioStream> AudioStream::open(const std::string& path, Clock clock)
{
    DecodedMusic music = decodeMp3(path);
    std::unique_ptr<AudioStream> stream(new AudioStream());
    State& s = *stream->state_;
    s.clock = clock;
    s.rate = music.rate;
    s.samples = std::move(music.samples);
    s.length = s.samples.size() * sizeof(std::int16_t);
    return stream;
}

int AudioStream::sampleRate() const { return state_->rate; }

std::uint64_t AudioStream::length() const { return state_->length; }

double AudioStream::bytesToSeconds(std::uint64_t bytes) const
{
    return static_cast<double>(bytes) / bytesPerFrame / state_->rate;
}

std::uint64_t AudioStream::secondsToBytes(double seconds) const
{
    if (!(seconds > 0.0)) // also NaN
        return 0;
    // Far beyond any music, but keeps the conversion to an integer defined.
    const double frames = std::floor(std::min(seconds * state_->rate, 1e15));
    return static_cast<std::uint64_t>(frames) * bytesPerFrame;
}

void AudioStream::setPosition(std::uint64_t bytes)
{
    State& s = *state_;
    const std::uint64_t to = std::min(bytes - bytes % bytesPerFrame, s.length);
    std::uint64_t from = 0;
    {
        std::lock_guard lock(s.positionMutex);
        from = s.handed;
        s.handed = to;
        s.handedAt = SteadyClock::now();
        s.heard = to; // a jump may go back
    }
    // With the device clock this is a jump: what it skips is not played, so its callbacks
    // do not run (and those at or before the start of playback never do).
    if (s.clock == Clock::Virtual) {
        s.runSyncs(*this, from, to);
        if (to == s.length)
            s.active = false;
    }
}

void AudioStream::addSync(std::uint64_t bytes, SyncCallback callback)
{
    std::lock_guard lock(state_->syncMutex);
    state_->syncs.emplace(bytes, std::move(callback));
}

void AudioStream::play()
{
    State& s = *state_;
    if (s.clock == Clock::Virtual) {
        std::lock_guard lock(s.positionMutex);
        s.active = s.handed < s.length;
        return;
    }
    if (s.device == 0) {
        std::string error;
        if (!s.openOutput(*this, error)) {
            // The picture still plays, on SDL's silent output, which keeps time like a real one.
            std::fprintf(stderr, "zentrofalk: cannot open the audio output (%s); playing without sound\n",
                         printableText(error).c_str());
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (!s.openOutput(*this, error))
                throw AudioError("cannot open the audio output, not even a silent one: " + error);
        }
    }
    {
        std::lock_guard lock(s.positionMutex);
        if (s.playing)
            return;
        s.playing = true;
        s.handedAt = SteadyClock::now();
        s.active = s.handed < s.length;
    }
    SDL_PauseAudioDevice(s.device, 0);
}

bool AudioStream::isActive() const { return state_->active; }

std::uint64_t AudioStream::position() const
{
    State& s = *state_;
    std::lock_guard lock(s.positionMutex);
    if (s.clock == Clock::Device && s.playing)
        s.heard = std::max(s.heard, s.estimateHeard());
    return s.heard;
}

void AudioStream::stop()
{
    State& s = *state_;
    // Once pausing returns, the audio thread is outside its callback and stays there.
    if (s.device != 0)
        SDL_PauseAudioDevice(s.device, 1);
    {
        std::lock_guard lock(s.positionMutex);
        if (s.clock == Clock::Device && s.playing) {
            // Playing again goes on from what was heard, not from what was handed over.
            s.heard = std::max(s.heard, s.estimateHeard());
            s.handed = s.heard;
            s.playing = false;
        }
    }
    s.active = false;
}

std::span<const std::int16_t> AudioStream::pcm() const { return state_->samples; }

void AudioStream::fill(float* samples, std::size_t floatCount)
{
    const State& s = *state_;
    const std::uint64_t frames = floatCount / 2;
    const std::uint64_t end = position() / bytesPerFrame;
    const std::uint64_t first = end > frames ? end - frames : 0;
    const std::uint64_t silent = frames - (end - first); // before the start of the music
    std::fill(samples, samples + silent * 2, 0.0f);
    const std::int16_t* from = s.samples.data() + first * 2;
    for (std::uint64_t i = silent * 2; i < frames * 2; ++i)
        samples[i] = static_cast<float>(from[i - silent * 2]) / 32768.0f;
    if (floatCount % 2 != 0)
        samples[floatCount - 1] = 0.0f;
}

std::vector<std::string> musicFileCandidates(const std::string& name, const std::string& executable)
{
    namespace fs = std::filesystem;
    std::vector<std::string> candidates{name};
    if (!executable.empty()) {
        const fs::path bin = fs::path(executable).parent_path();
        candidates.push_back((bin / name).string());
        candidates.push_back((bin.parent_path() / "share" / "zentrofalk" / name).string());
    }
#ifdef ZF_DATA_DIR
    candidates.push_back((fs::path(ZF_DATA_DIR) / name).string());
#endif
    return candidates;
}

std::string findMusicFile(const std::string& name)
{
    namespace fs = std::filesystem;
    if (fs::path(name).is_absolute())
        return name;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    for (const std::string& candidate : musicFileCandidates(name, error ? std::string() : executable.string()))
        if (fs::is_regular_file(candidate, error))
            return candidate;
    return name;
}

} // namespace zf
