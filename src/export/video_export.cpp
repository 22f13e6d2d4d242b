#include "export/video_export.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bitmap/png_file.h"
#include "platform/audio_stream.h"
#include "video/video_file.h"
#include "playback/demo_run.h"
#include "playback/frame_queue.h"
#include "shell/editor_keys.h"
#include "shell/error_message.h"
#include "shell/interrupt_guard.h"
#include "shell/offscreen_run.h"
#include "shell/startup.h"

namespace zf {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Frames drawn but not yet encoded: enough to keep the encoder busy, few enough to bound
// memory (a 1280 x 720 frame is 3.5 MiB).
constexpr std::size_t queuedFrames = 4;

// The encoder on a thread of its own, fed through a bounded queue. However the drawing side
// leaves (every frame drawn, Ctrl-C, a throw), the destructor closes the queue and joins the
// thread, which finishes the file with the frames handed over: never a thread left running or
// a file without its index.
class EncoderThread {
public:
    explicit EncoderThread(VideoFile& file) : file_(file), queue_(queuedFrames), thread_([this] { encode(); }) {}
    ~EncoderThread() { join(); }
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // False once the encoder has stopped (it failed): draw no more.
    bool push(PixelImage frame) { return queue_.push(std::move(frame)); }
    // Waits for the frames handed over and the file's end; throws what the encoder met.
    void finish()
    {
        join();
        if (!error_.empty())
            throw std::runtime_error(error_);
    }
    double seconds() const { return seconds_; }

private:
    void join()
    {
        queue_.close();
        if (thread_.joinable())
            thread_.join();
    }
    void encode()
    {
        try {
            while (std::optional<PixelImage> frame = queue_.pop()) {
                const Clock::time_point start = Clock::now();
                file_.writeFrame(*frame);
                seconds_ += secondsSince(start);
            }
            file_.finish();
        } catch (const std::exception& e) {
            error_ = e.what();
            queue_.close();
        }
    }

    VideoFile& file_;
    FrameQueue<PixelImage> queue_;
    std::string error_;
    double seconds_ = 0;
    std::thread thread_; // last: starts when the rest is ready
};

// Progress on stderr: a bar redrawn in place on a terminal, a plain line every tenth otherwise.
class Progress {
public:
    explicit Progress(long total) : total_(total), terminal_(isatty(STDERR_FILENO) != 0), start_(Clock::now()) {}

    void frameDone(long done)
    {
        const double elapsed = secondsSince(start_);
        const double fps = elapsed > 0 ? done / elapsed : 0.0;
        const double left = fps > 0 ? (total_ - done) / fps : 0.0;
        const int percent = total_ > 0 ? static_cast<int>(100 * done / total_) : 100;
        if (terminal_) {
            char bar[31] = {};
            for (int i = 0; i < 30; ++i)
                bar[i] = i < percent * 30 / 100 ? '#' : '.';
            std::fprintf(stderr, "\rrendering [%s] %ld/%ld frames %3d%% %5.1f fps, %.0f s left ", bar, done, total_,
                         percent, fps, left);
            if (done == total_)
                std::fputc('\n', stderr);
        } else if (percent / 10 != lastTenth_ || done == total_) {
            lastTenth_ = percent / 10;
            std::fprintf(stderr, "rendering: %ld/%ld frames (%d%%), %.1f fps, %.0f s left\n", done, total_, percent, fps,
                         left);
        }
    }

private:
    long total_;
    bool terminal_;
    Clock::time_point start_;
    int lastTenth_ = -1;
};

// Frame k of the range is drawn at origin + (first + k) / fps: pieces given by frame numbers
// compute their times from whole numbers, the same in every piece.
struct Range {
    double from, to;
    long frames;
    double origin = 0;
    long first = 0;
};

Range frameNumberRange(const CommandLine& options, const DemoRun& run)
{
    const auto [first, last] = *options.frames;
    const double end = run.endSeconds();
    const double from = static_cast<double>(first) / options.fps;
    char text[200];
    if (!(from < end)) {
        std::snprintf(text, sizeof text, "--frames %ld:%ld starts at %g s, past the end of the run (%g s)", first, last,
                      from, end);
        throw std::runtime_error(text);
    }
    // Frames up to the last one that starts before the end.
    const long lastInRun = static_cast<long>(std::ceil(end * options.fps - 1e-3)) - 1;
    if (last > lastInRun) {
        std::snprintf(text, sizeof text,
                      "zentrofalk: --frames %ld:%ld goes past the end of the run (%g s): rendering to frame %ld\n",
                      first, last, end, lastInRun);
        std::fputs(text, stderr);
    }
    const long drawnLast = std::min(last, lastInRun);
    return {from, static_cast<double>(drawnLast + 1) / options.fps, drawnLast - first + 1, 0.0, first};
}

Range frameRange(const CommandLine& options, const DemoRun& run)
{
    if (options.frames)
        return frameNumberRange(options, run);
    const double end = run.endSeconds();
    const double from = options.fromTime.value_or(0.0);
    const double to = std::min(options.toTime.value_or(end), end);
    char text[160];
    if (!(to > from)) {
        std::snprintf(text, sizeof text, "--from %g is not before the end of the range (%g s)", from, to);
        throw std::runtime_error(text);
    }
    if (options.toTime && *options.toTime > end) {
        std::snprintf(text, sizeof text, "zentrofalk: --to %g is past the end of the run (%g s): rendering up to there\n",
                      *options.toTime, end);
        std::fputs(text, stderr);
    }
    // Times are decimal fractions of a second: a range that is a whole number of frames up to rounding is that many.
    return {from, to, static_cast<long>(std::ceil((to - from) * options.fps - 1e-3)), from, 0};
}

// The music for the range, 16-bit stereo.
std::span<const std::int16_t> musicBetween(const AudioStream& music, double from, double to)
{
    const std::span<const std::int16_t> all = music.pcm();
    const std::size_t first = std::min(all.size(), 2 * static_cast<std::size_t>(from * music.sampleRate()));
    const std::size_t last = std::min(all.size(), 2 * static_cast<std::size_t>(to * music.sampleRate()));
    return all.subspan(first, last - first);
}

struct Timing {
    double render = 0, encode = 0, total = 0;
    long frames = 0;
};

void report(const std::string& what, const Timing& t, bool stopped)
{
    const double fps = t.total > 0 ? t.frames / t.total : 0.0;
    std::fprintf(stderr,
                 "%s %s: %ld frames in %.1f s (%.1f fps); per frame %.1f ms drawing, %.1f ms encoding%s\n",
                 stopped ? "stopped; wrote" : "wrote", what.c_str(), t.frames, t.total, fps,
                 t.frames ? 1000 * t.render / t.frames : 0.0, t.frames ? 1000 * t.encode / t.frames : 0.0,
                 stopped ? " (stopped by a signal)" : "");
}

// Frame k of the range, as a screenshot at its time would show it.
PixelImage frameAt(DemoRun& run, const Range& range, int fps, long k, Vector2i size)
{
    return run.renderFrameAt(range.origin + static_cast<double>(range.first + k) / fps, size);
}

Timing renderPngs(DemoRun& run, const Range& range, const CommandLine& options, Vector2i size)
{
    const std::filesystem::path dir(options.renderFile);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        throw std::runtime_error(options.renderFile + ": cannot make the directory: " + error.message());
    Timing t;
    Progress progress(range.frames);
    const Clock::time_point start = Clock::now();
    for (long k = 0; k < range.frames && !InterruptGuard::requested(); ++k) {
        const Clock::time_point drawn = Clock::now();
        const PixelImage frame = frameAt(run, range, options.fps, k, size);
        t.render += secondsSince(drawn);
        // Numbered by frame, so pieces given by --frames fill one folder without clashing.
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05ld.png", range.first + k);
        const Clock::time_point written = Clock::now();
        writePng(frame, (dir / name).string());
        t.encode += secondsSince(written);
        progress.frameDone(++t.frames);
    }
    t.total = secondsSince(start);
    return t;
}

// Where a video is written until it is finished: beside the output, hidden, with the output's
// extension (which chooses the container), so that a render killed part way never leaves a
// file cut short under the output's name.
std::filesystem::path partialPathOf(const std::filesystem::path& output)
{
    const std::string name = "." + output.stem().string() + ".partial-" + std::to_string(::getpid()) +
                             output.extension().string();
    return output.parent_path() / name;
}

// The partial file goes when the render fails; a finished one has been renamed already.
class PartialFile {
public:
    explicit PartialFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~PartialFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

Timing renderFile(DemoRun& run, const Range& range, const CommandLine& options, Vector2i size)
{
    const AudioStream& music = *run.music();
    VideoSettings settings;
    settings.size = size;
    settings.fps = options.fps;
    settings.crf = options.crf;
    settings.audioRate = music.sampleRate();
    settings.audio = musicBetween(music, range.from, range.to);
    settings.withSound = !options.frames;
    const PartialFile partial(partialPathOf(options.renderFile));
    Timing t;
    try {
        VideoFile file(partial.path().string(), settings);
        Progress progress(range.frames);
        const Clock::time_point start = Clock::now();
        const EncodedFrames encoded = encodeFrames(
            file, range.frames, [&](long k) { return frameAt(run, range, options.fps, k, size); },
            [&](long done) {
                progress.frameDone(done);
                return !InterruptGuard::requested();
            });
        file.finish();
        t.total = secondsSince(start);
        t.render = encoded.drawSeconds;
        t.encode = encoded.encodeSeconds;
        t.frames = file.framesWritten();
    } catch (const VideoError& e) {
        // Said of the output the user named, not of the file beside it.
        std::string why = e.what();
        if (const std::size_t at = why.find(partial.path().string()); at != std::string::npos)
            why.replace(at, partial.path().string().size(), options.renderFile);
        throw VideoError(why);
    }
    // Finished (stopped by Ctrl-C or SIGTERM too: the frames so far with the container's
    // index): now it takes the output's name.
    std::error_code error;
    std::filesystem::rename(partial.path(), options.renderFile, error);
    if (error)
        throw VideoError(options.renderFile + ": cannot put the finished video in place: " + error.message());
    return t;
}

} // namespace

int renderVideo(const CommandLine& options)
{
    CommandLine sized = options;
    if (!sized.width) {
        sized.width = 1280;
        sized.height = 720;
    }
    const DemoSettings output = outputSettings(sized, 1280, 720);
    // Said at once, not after loading.
    const bool pngs = !options.renderFile.empty() && options.renderFile.back() == '/';
    if (!pngs) {
        try {
            checkVideoPath(options.renderFile);
        } catch (const VideoError& e) {
            printError(e.what());
            return 1;
        }
    }
    return runOffscreen(sized, output,
                        [&](RunInputs inputs, const DemoSettings& settings) {
                            DemoRun run(std::move(inputs), settings);
                            fetchEditorKeys(run, sized);
                            const Range range = frameRange(sized, run);
                            const Vector2i size{settings.width, settings.height};
                            const InterruptGuard interrupts;
                            const Timing t = pngs ? renderPngs(run, range, sized, size)
                                                  : renderFile(run, range, sized, size);
                            report(options.renderFile, t, InterruptGuard::requested());
                        });
}

EncodedFrames encodeFrames(VideoFile& file, long count, const std::function<PixelImage(long)>& draw,
                           const std::function<bool(long)>& drawn)
{
    EncodedFrames result;
    EncoderThread encoder(file);
    for (long k = 0; k < count; ++k) {
        const Clock::time_point start = Clock::now();
        PixelImage frame = draw(k);
        result.drawSeconds += secondsSince(start);
        if (!encoder.push(std::move(frame)))
            break;
        if (!drawn(k + 1))
            break;
    }
    encoder.finish();
    result.encodeSeconds = encoder.seconds();
    return result;
}

} // namespace zf
