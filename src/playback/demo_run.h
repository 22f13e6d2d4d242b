#pragma once
// DemoRun: one run of a project, whatever shows it. The program's modes (play, screenshot,
// timed run, video export, the studio) and zfproj's frames are short loops over it:
//
//   open      the project file and the music, before any window (RunInputs)
//   check     the GL's requirements, with the same message in every mode
//   load      and precalculate, with progress callbacks
//   loop      frameAt(music position): the frame time, or nothing once the run has ended
//   end       at the project's last clip, or the music's end when that comes first
//
// The GL context (a window's or a hidden one) must be current while the run is made and
// while it is destroyed: the project's GL objects go with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio_stream.h"
#include "playback/playback.h"
#include "playback/project_file.h"

namespace zf {

struct TempoMap;

// The music played when none is given, looked for in the usual places (findMusicFile).
inline constexpr const char* defaultMusicName = "zu_lamo.mp3";

// Something a run cannot go on without, said in one message that names the file: a project
// that does not read, compile or load, music that does not decode, a GL without what the demo
// needs.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The path of the music to play: the one given, or the default one where it is found.
std::string musicPath(const std::string& given);

// What a run starts from, opened before any window or GL context, so that a missing file is
// said at once.
struct RunInputs {
    ProjectFile project;
    std::unique_ptr<AudioStream> music; // none: the spectrum stays silent (tools only)
    std::string musicPath;
    AudioStream::Clock clock = AudioStream::Clock::Virtual;
};

// The project and the music (`musicGiven`, or the default) on `clock`. Throws RunError.
RunInputs openRunInputs(ProjectFile project, const std::string& musicGiven, AudioStream::Clock clock);

class DemoRun {
public:
    // With a GL context current: checks its requirements (vertex textures too), then loads and
    // precalculates the project, calling `progress` between steps, and plants the music's
    // callbacks. Without a GL context (a tool looking at CPU operators only) there is nothing
    // to check and nothing on the GPU is made. Throws RunError.
    DemoRun(RunInputs inputs, DemoSettings settings, const ProjectLoader::Progress& progress = {});
    // A project loaded elsewhere (behind the window's progress display), its GL checked there.
    DemoRun(RunInputs inputs, std::unique_ptr<Project> project, const DemoSettings& settings);
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // The last millisecond the run shows: the project's end, or the music's when that is first.
    int endMilliseconds() const;
    double endSeconds() const { return endMilliseconds() / 1000.0; }

    // The clock step, at the start of a frame: a music stream on the virtual clock moves to
    // `seconds` (its callbacks running on the way) and the position is read back in whole
    // frames; with the device clock `seconds` is what the caller heard. The newest samples go
    // into the graph. Answers the frame's time in whole milliseconds, or nothing once the run
    // has ended there (past its end, or the music's).
    std::optional<float> frameAt(double seconds);
    // That frame's time to the project, then its clips drawn into the bound framebuffer.
    void drawFrame(float t);
    // The frame at `seconds` drawn off-screen at `size`, as the program shows it. A time
    // before 0 or past the run's end is a FrameTimeError.
    PixelImage renderFrameAt(double seconds, Vector2i size);
    // The project's values at exactly `seconds` (not a frame's whole millisecond), with the
    // music's samples there, without drawing and without the end check (zfproj eval): a time
    // before the last one starts a virtual music afresh, since its callbacks run once, going
    // forward.
    void setTimeAt(double seconds);
    // Draws the first frame of every clip once, before the music starts (see Playback).
    void warmUp() { playback_->warmUp(); }
    // The samples at the music's position now, applied at once: for the studio, which seeks.
    void takeMusicNow();

    // What plays at `seconds`, for an overlay: the clips shown, the section and bar.
    struct ClipShown {
        std::string className;
        float start = 0, end = 0;
    };
    struct Moment {
        std::vector<ClipShown> clips;
        std::string section; // empty without a tempo map
        std::string barBeat; // "bar.beat", from 1
    };
    Moment momentAt(double seconds) const;
    const TempoMap* tempoMap() const { return tempo_; }

    // A project read again from its file (live reload). On a BlobError (RunError) the one
    // playing goes on.
    void reload(const ProjectFile& file);

    Project& project() { return playback_->project(); }
    // The file the project playing was read from (after a reload, the new one).
    const ProjectFile& projectFile() const { return project_; }
    AudioStream* music() { return music_.get(); }

private:
    void plantMusic();
    void start(std::unique_ptr<Project> project);
    // A music stream on the virtual clock moved to `seconds` (its callbacks running on the
    // way), the newest samples applied; answers the position heard, in whole frames (with the
    // device clock: `seconds`, as the caller heard it).
    double heardAt(double seconds);

    ProjectFile project_;
    std::unique_ptr<AudioStream> music_;
    std::string musicPath_;
    AudioStream::Clock clock_;
    DemoSettings settings_;
    std::unique_ptr<Playback> playback_;
    int projectEnd_ = 0; // the project's end in milliseconds, read once per load
    const TempoMap* tempo_;
    double lastTime_ = 0;
};

} // namespace zf
