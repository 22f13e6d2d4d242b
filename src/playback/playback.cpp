/*
 * Owns a loaded project and passes it time and music. Samples travel in two steps: a callback on
 * the stream leaves them with the hand-over, and applying the hand-over at the start of a frame
 * brings them into the graph. The callbacks know only the hand-over, so a reload can swap the
 * project under a playing stream by pointing the hand-over at the new spectrum operator.
 */
#include "playback/playback.h"

#include <cstdio>

#include "graph/music_handover.h"
#include "platform/audio_stream.h"
#include "playback/frame_clock.h"
#include "playback/gl_error_watch.h"
#include "render/frame.h"
#include "render/gl_debug.h"
#include "render/render_context.h"

namespace zf {

std::unique_ptr<Project> loadProject(std::span<const std::uint8_t> blob, const DemoSettings& settings,
                                     const ProjectLoader::Progress& progress)
{
    const GlDebugWhere loading([] { return std::string("loading the project"); });
    ProjectLoader loader(blob, settings, progress);
    loader.buildProject();
    return loader.takeProject();
}

Playback::Playback(std::span<const std::uint8_t> blob, const DemoSettings& settings,
                   const ProjectLoader::Progress& progress)
    : Playback(loadProject(blob, settings, progress), settings)
{
}

Playback::Playback(std::unique_ptr<Project> project, const DemoSettings& settings)
    : settings_(settings), handOver_(std::make_shared<MusicHandOver>()), project_(std::move(project))
{
    // Must follow each change of project_: the hand-over keeps the operator it was last given.
    handOver_->setSpectrumOperator(project_->spectrumOperator);
    watchGl();
}

// Does nothing unless GL debugging is on and a render context exists. Called once for each
// project, since a watch is bound to the project it was made with.
void Playback::watchGl()
{
    if (glDebugOn() && RenderContext::currentOrNull())
        glWatch_ = std::make_unique<GlErrorWatch>(*project_);
}

Playback::~Playback()
{
    // Callbacks still planted on the music find no operator from now on.
    handOver_->setSpectrumOperator(nullptr);
}

void Playback::reload(std::span<const std::uint8_t> blob, const ProjectLoader::Progress& progress)
{
    const GlDebugWhere loading([] { return std::string("loading the project again"); });
    ProjectLoader loader(blob, settings_, progress);
    loader.read(); // a BlobError leaves the playing project as it is
    // The old project's GPU objects and pool entries go before the new one makes its own.
    handOver_->setSpectrumOperator(nullptr);
    // The watch holds a reference to the project, so it is destroyed while the project still
    // exists.
    glWatch_.reset();
    project_.reset();
    loader.precalculate();
    project_ = loader.takeProject();
    handOver_->setSpectrumOperator(project_->spectrumOperator);
    watchGl();
}

std::size_t Playback::attachMusic(AudioStream& music)
{
    // Positions are worked out in seconds and turned into byte offsets by the stream itself.
    const std::vector<std::uint64_t> positions = syncPositions(
        music.bytesToSeconds(music.length()), [&](double seconds) { return music.secondsToBytes(seconds); });
    for (std::uint64_t p : positions)
        music.addSync(p, [handOver = handOver_](AudioStream& stream) { handOver->onMusicSync(stream); });
    return positions.size();
}

void Playback::applyMusic() { handOver_->applyPending(); }

void Playback::takeMusicNow(AudioStream& music)
{
    // The same two steps a planted callback and the next applyMusic would take, done back to back.
    handOver_->onMusicSync(music);
    handOver_->applyPending();
}

void Playback::drawFrame(float t) { zf::drawFrame(*project_->context, t); }

void Playback::warmUp()
{
    for (const Track& track : project_->context->tracks)
        for (const Clip& clip : track)
            zf::drawFrame(*project_->context, clip.start);
    // Waits until the GL has finished the queued draws, so their cost does not run on into the
    // first frames shown.
    glFinish();
}

namespace {

// Returns quietly for a usable time and throws otherwise. Both ends are inclusive: with a project
// of 10 s, 10 passes and 10.01 does not. A time past both ends is reported against the project,
// which is tested first.
void checkFrameTime(double seconds, double projectEnd, double musicEnd)
{
    char text[160];
    if (seconds < 0)
        std::snprintf(text, sizeof text, "time %g s is before the start of the demo", seconds);
    else if (seconds > projectEnd)
        std::snprintf(text, sizeof text, "time %g s is past the end of the demo (%g s)", seconds, projectEnd);
    else if (seconds > musicEnd)
        std::snprintf(text, sizeof text, "time %g s is past the end of the music (%.2f s)", seconds, musicEnd);
    else
        return;
    throw FrameTimeError(text);
}

} // namespace

PixelImage Playback::renderFrameAt(AudioStream& music, double seconds, Vector2i size)
{
    // Checked before the stream is touched, so a refused time leaves the music where it was.
    checkFrameTime(seconds, project_->context->endMilliseconds() / 1000.0, music.bytesToSeconds(music.length()));
    music.play();
    // The move has to come before applyMusic, which passes on what the callbacks collected on the
    // way.
    music.setPosition(music.secondsToBytes(seconds));
    applyMusic();
    // Taken from the position the stream reached rather than from `seconds`, so picture and
    // samples belong to the same moment.
    const int ms = frameMilliseconds(music.bytesToSeconds(music.position()));
    return renderScreenshot(*project_->context, frameTime(ms), size);
}

PixelImage Playback::renderFrameAt(double seconds, Vector2i size)
{
    // 1e30 puts the music's end out of reach, leaving only the project's own limits.
    checkFrameTime(seconds, project_->context->endMilliseconds() / 1000.0, 1e30);
    return renderScreenshot(*project_->context, frameTime(frameMilliseconds(seconds)), size);
}

} // namespace zf
