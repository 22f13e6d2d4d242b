/*
 * Runs a project together with its music and works out what to show at a given time. openRunInputs
 * gathers the project and the audio stream, a constructor takes them over, and start() builds the
 * Playback that the drawing and time calls use. frameAt and setTimeAt both pass through heardAt,
 * which brings a virtual-clock stream to the wanted time before the music is applied. Music is
 * optional throughout. Audio and blob errors caught here are passed on as RunError.
 */
#include "playback/demo_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "graph/blob_reader.h"
#include "graph/type_ids.h"
#include "playback/frame_clock.h"
#include "project/text_format/tempo_map.h"
#include "render/frame.h"
#include "render/gl_extensions.h"
#include "render/render_context.h"

namespace zf {

std::string musicPath(const std::string& given) { return given.empty() ? findMusicFile(defaultMusicName) : given; }

RunInputs openRunInputs(ProjectFile project, const std::string& musicGiven, AudioStream::Clock clock)
{
    RunInputs inputs{std::move(project), nullptr, musicPath(musicGiven), clock};
    try {
        inputs.music = AudioStream::open(inputs.musicPath, clock);
    } catch (const AudioError& e) {
        throw RunError(e.what());
    }
    return inputs;
}

namespace {

std::unique_ptr<Project> load(const ProjectFile& file, const DemoSettings& settings,
                              const ProjectLoader::Progress& progress)
{
    try {
        return loadProject(file.blob, settings, progress);
    } catch (const BlobError& e) {
        throw RunError(file.name() + ": " + e.what());
    }
}

// Without a current render context the settings pass through unchanged and no GL requirement is
// checked.
DemoSettings checkedAgainstGl(DemoSettings settings)
{
    if (!RenderContext::currentOrNull())
        return settings;
    const std::string problem = glRequirementsProblem();
    if (!problem.empty())
        throw RunError(problem);
    settings.vertexTextures = true;
    return settings;
}

} // namespace

// The GL check runs while the arguments are made, so an unfit GL is reported before the project is
// loaded. The null project makes the other constructor fill the members only; loading then reads
// them, as `inputs` has been moved from.
DemoRun::DemoRun(RunInputs inputs, DemoSettings settings, const ProjectLoader::Progress& progress)
    : DemoRun(std::move(inputs), nullptr, checkedAgainstGl(settings))
{
    start(load(project_, settings_, progress));
}

DemoRun::DemoRun(RunInputs inputs, std::unique_ptr<Project> project, const DemoSettings& settings)
    : project_(std::move(inputs.project)), music_(std::move(inputs.music)), musicPath_(std::move(inputs.musicPath)),
      clock_(inputs.clock), settings_(settings), tempo_(&builtinTempoMap())
{
    if (project)
        start(std::move(project));
}

// The order matters: the end time and plantMusic() both need playback_.
void DemoRun::start(std::unique_ptr<Project> project)
{
    playback_ = std::make_unique<Playback>(std::move(project), settings_);
    projectEnd_ = playback_->project().context->endMilliseconds();
    plantMusic();
}

DemoRun::~DemoRun() = default;

void DemoRun::plantMusic()
{
    if (!music_)
        return;
    music_->setPosition(music_->secondsToBytes(0.0));
    playback_->attachMusic(*music_);
}

int DemoRun::endMilliseconds() const
{
    if (!music_)
        return projectEnd_;
    return std::min(projectEnd_, frameMilliseconds(music_->bytesToSeconds(music_->length())));
}

// Answers the time the stream reports after the move, which can differ from the one asked for.
// With no music or another clock, `seconds` comes back as it is.
double DemoRun::heardAt(double seconds)
{
    double heard = seconds;
    if (music_ && clock_ == AudioStream::Clock::Virtual) {
        music_->play();
        music_->setPosition(music_->secondsToBytes(seconds));
        heard = music_->bytesToSeconds(music_->position());
    }
    playback_->applyMusic();
    return heard;
}

std::optional<float> DemoRun::frameAt(double seconds)
{
    const double heard = heardAt(seconds);
    const int ms = frameMilliseconds(heard);
    // The two ends differ: a frame exactly at projectEnd_ is still shown, while the music's exact
    // length already counts as over.
    const bool musicOver = music_ && heard >= music_->bytesToSeconds(music_->length());
    if (ms > projectEnd_ || musicOver)
        return std::nullopt;
    return frameTime(ms);
}

void DemoRun::drawFrame(float t) { playback_->drawFrame(t); }

PixelImage DemoRun::renderFrameAt(double seconds, Vector2i size)
{
    return music_ ? playback_->renderFrameAt(*music_, seconds, size) : playback_->renderFrameAt(seconds, size);
}

void DemoRun::setTimeAt(double seconds)
{
    // Going back in time opens the stream anew, and plantMusic() must follow so that the playback
    // is attached to the new stream. Asking for the same time again does not reopen it.
    if (music_ && clock_ == AudioStream::Clock::Virtual && seconds < lastTime_) {
        music_ = AudioStream::open(musicPath_, clock_);
        plantMusic();
    }
    lastTime_ = seconds;
    heardAt(seconds);
    playback_->project().context->setTime(static_cast<float>(seconds));
}

void DemoRun::takeMusicNow()
{
    if (music_)
        playback_->takeMusicNow(*music_);
}

DemoRun::Moment DemoRun::momentAt(double seconds) const
{
    Moment moment;
    for (const Clip* clip : playback_->project().context->activeClipsAt(static_cast<float>(seconds))) {
        // A type id that is not found shows as "?", so the clip still appears in the list.
        const TypeInfo* type = findType(clip->root->getTypeId());
        moment.clips.push_back({type ? type->name : "?", clip->start, clip->end});
    }
    if (tempo_) {
        moment.section = tempo_->sectionAt(seconds);
        moment.barBeat = tempo_->barBeatAt(seconds);
    }
    return moment;
}

void DemoRun::reload(const ProjectFile& file)
{
    try {
        playback_->reload(file.blob);
    } catch (const BlobError& e) {
        throw RunError(file.name() + ": " + e.what());
    }
    // Reached only when the reload did not throw, so after an error the end time and project_ stay
    // those of the earlier project.
    projectEnd_ = playback_->project().context->endMilliseconds();
    project_ = file;
}

} // namespace zf
