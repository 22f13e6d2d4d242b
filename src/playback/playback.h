#pragma once
// Playback: one project playing against the music. It is the one way to load a project, hand
// it the music's samples, set its time and draw its frames: the program's frame loop, its
// screenshots, zfproj frame and every later player use it, so they draw the same pictures.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

#include "bitmap/pixel_image.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"

namespace zf {

class AudioStream;
class MusicHandOver;

// A frame asked for at a time the demo never shows.
struct FrameTimeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GlErrorWatch;

class Playback {
public:
    // Loads and precalculates the project, calling `progress` between steps. Throws BlobError.
    Playback(std::span<const std::uint8_t> blob, const DemoSettings& settings,
             const ProjectLoader::Progress& progress = {});
    // Plays a project loaded elsewhere (behind a window's progress display, say).
    Playback(std::unique_ptr<Project> project, const DemoSettings& settings);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Replaces the project by a new one read from `blob`; the music stays attached. On a
    // BlobError the old project goes on playing.
    void reload(std::span<const std::uint8_t> blob, const ProjectLoader::Progress& progress = {});

    Project& project() { return *project_; }

    // Plants the 20 ms callbacks that hand the music's samples to the project's spectrum
    // operator; answers how many. The callbacks keep the hand-over alive, so the stream may
    // outlive this playback.
    std::size_t attachMusic(AudioStream& music);

    // Main thread, at the start of a frame: the newest block of samples into the graph.
    void applyMusic();
    // The samples at the music's position now, taken on the main thread and applied at once:
    // for a player that seeks, where the planted callbacks would not follow.
    void takeMusicNow(AudioStream& music);
    // Time t to the project, then every active clip drawn onto the screen framebuffer.
    void drawFrame(float t);
    // Draws the first frame of every clip once, before the music starts: the GL driver
    // compiles what each section's pictures need while the demo loads, not at the section's
    // first frame on the beat. The frames are drawn into whatever is bound and thrown away.
    void warmUp();
    // The frame at music position `seconds` as the program would show it, drawn off-screen at
    // `size`: a music stream on the virtual clock is moved there (its callbacks running on
    // the way), its newest samples applied, and the frame time taken from its position. A
    // time past the end of the project (its last clip) or of the music is a FrameTimeError.
    PixelImage renderFrameAt(AudioStream& music, double seconds, Vector2i size);
    // The same without music: the spectrum stays as it is (silent).
    PixelImage renderFrameAt(double seconds, Vector2i size);

private:
    void watchGl();

    DemoSettings settings_;
    std::shared_ptr<MusicHandOver> handOver_;
    std::unique_ptr<Project> project_;
    std::unique_ptr<GlErrorWatch> glWatch_; // while GL debugging is on; goes before the project
};

// The project read and precalculated at time 0, without music: for tools and tests.
std::unique_ptr<Project> loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings,
                                     const ProjectLoader::Progress& progress = {});

} // namespace zf
