/*
 * Carries a sync editor's keys into the curves of a running graph and writes them to track files
 * on request. A poll lets the client take commands, marks changed tracks in waiting_ and converts
 * marked ones until its budget runs out; fetchOnce, and a reload that keeps the client, convert
 * the whole list and clear the marks. One index stands for a track throughout, so the client's
 * list, waiting_ and the project's list must agree in order.
 */
#include "playback/sync_link.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

#include "graph/animation_operator.h"
#include "graph/field_access.h"
#include "playback/demo_run.h"
#include "project/project_loader.h"
#include "project/sync/track_curve.h"
#include "project/sync/track_file.h"

namespace zf {

namespace {

std::vector<std::string> namesOf(const sync::ProjectTracks& tracks)
{
    std::vector<std::string> names;
    for (const sync::ProjectTrack& t : tracks.tracks)
        names.push_back(t.name);
    return names;
}

// Keeps the order of namesOf, so that name i and saved track i describe the same track when the
// client gets both lists.
std::vector<sync::Track> savedOf(const sync::ProjectTracks& tracks)
{
    std::vector<sync::Track> saved;
    for (const sync::ProjectTrack& t : tracks.tracks)
        saved.push_back(t.track);
    return saved;
}

// The processor time this thread has used, which a busy machine's other work does not add to.
double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

SyncLink::SyncLink(DemoRun& run, SyncAddress address) : run_(run), address_(std::move(address))
{
    const ProjectFile& file = run_.projectFile();
    // Checked before connectFresh, which reaches the tracks through source and would dereference
    // null without one.
    if (!file.source || file.source->tracks.tracks.empty())
        throw SyncError("--sync: " + file.name() + " names no sync track (a field follows one as value = sync \"NAME\")");
    connectFresh();
}

const sync::ProjectTracks& SyncLink::tracks() const { return run_.projectFile().source->tracks; }

void SyncLink::connectFresh()
{
    client_ = std::make_unique<SyncClient>(address_, namesOf(tracks()), savedOf(tracks()), tracks().secondsPerRow());
    waiting_.assign(client_->names().size(), false);
}

// Converts one track's keys and hands the same result to the fields the track drives. Each call
// overwrites the shared curve_ and keys_.
void SyncLink::apply(std::size_t track)
{
    const sync::ProjectTrack& named = tracks().tracks[track];
    try {
        sync::trackCurveInto(client_->tracks()[track], tracks().secondsPerRow(), curve_);
    } catch (const std::runtime_error& e) {
        std::cerr << "zentrofalk: sync track '" << named.name << "': " << e.what() << "; it plays as it was\n";
        // The fields keep their former curves. applyWaiting still clears the mark, so a failing
        // track is not tried again on every poll.
        return;
    }
    sync::animationKeysInto(curve_, keys_);
    const ItemTable& items = run_.project().items;
    for (const sync::TrackUse& use : named.uses) {
        if (use.item <= 0 || static_cast<std::size_t>(use.item) >= items.size())
            continue;
        if (AnimationOperator* animated = fieldCurve(*items[static_cast<std::size_t>(use.item)], use.field, use.component)) {
            animated->setCurve(keys_, 0, 0);
            animated->invalidate();
        }
    }
}

SyncClient::Events SyncLink::poll()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMs();
    SyncClient::Events events = client_->poll(start);
    for (std::size_t track : events.changed)
        waiting_[track] = true;
    // The deadline counts from the start of the poll, so time the client spent leaves less for
    // conversions. It is wall time, whereas pollTimes_ holds processor time.
    applyWaiting(start + SyncClient::timePerPoll);
    if (events.save)
        std::cerr << "zentrofalk: sync: " << saveTracks() << "\n";
    pollTimes_.last = threadCpuMs() - cpuStart;
    pollTimes_.worst = std::max(pollTimes_.worst, pollTimes_.last);
    return events;
}

// Converts waiting tracks, in turn from where the last poll stopped, until the deadline; at
// least one, so that a long track is never starved.
void SyncLink::applyWaiting(std::chrono::steady_clock::time_point deadline)
{
    const std::size_t count = waiting_.size();
    for (std::size_t looked = 0, done = 0; looked < count; ++looked) {
        // The remainder wraps the search round: with 3 tracks and nextWaiting_ at 2 it looks at 2,
        // 0, 1. It also keeps the index in range after a reload with fewer tracks.
        const std::size_t track = (nextWaiting_ + looked) % count;
        if (!waiting_[track])
            continue;
        if (done > 0 && std::chrono::steady_clock::now() >= deadline) {
            nextWaiting_ = track;
            return;
        }
        apply(track);
        waiting_[track] = false;
        ++done;
    }
}

std::size_t SyncLink::tracksWaiting() const
{
    return static_cast<std::size_t>(std::count(waiting_.begin(), waiting_.end(), true));
}

void SyncLink::fetchOnce()
{
    client_->fetchOnce();
    for (std::size_t i = 0; i < client_->tracks().size(); ++i)
        apply(i);
    waiting_.assign(waiting_.size(), false);
}

void SyncLink::afterReload()
{
    const ProjectFile& file = run_.projectFile();
    if (!file.source || file.source->tracks.tracks.empty()) {
        std::cerr << "zentrofalk: sync: " << file.name() << " names no sync track now\n";
        return;
    }
    // While the editor is connected its keys hold; otherwise the files just read do.
    if (!client_->connected() || client_->names() != namesOf(tracks())) {
        connectFresh();
        return;
    }
    // The new graph's curves come from the files, so every track is applied, marked or not.
    for (std::size_t i = 0; i < client_->tracks().size(); ++i)
        apply(i);
    waiting_.assign(waiting_.size(), false);
}

void SyncLink::playingAt(double seconds)
{
    // Rounded down to the row being played: 2.6 s at 8 rows a second is 20.8, so row 20. Negative
    // rows are dropped before the unsigned cast.
    const double row = std::floor(rowAt(seconds));
    if (row >= 0 && row <= sync::maxRow)
        client_->playingAt(static_cast<std::uint32_t>(row));
}

std::string SyncLink::saveTracks()
{
    const sync::ProjectTracks& named = tracks();
    std::size_t written = 0;
    std::size_t kept = 0;
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < client_->tracks().size(); ++i) {
        if (!client_->touched()[i]) {
            ++kept;
            continue;
        }
        // Caught per track, so one file that cannot be written does not stop the rest: of 5 tracks
        // with 2 untouched and 1 failing, the line says 2 saved.
        try {
            sync::saveTrackFile(named.folder, sync::trackFilePath(named.relativePrefix, named.tracks[i].name),
                                client_->tracks()[i]);
            ++written;
        } catch (const sync::TrackFileError& e) {
            failed.push_back(e.what());
        }
    }
    std::string line = "saved " + std::to_string(written) + " of " + std::to_string(client_->tracks().size()) +
                       " tracks under " + named.prefix;
    if (kept > 0)
        line += "; " + std::to_string(kept) + " the editor never touched keep their files";
    for (const std::string& why : failed)
        line += "; not saved: " + why;
    return line;
}

double SyncLink::rowAt(double seconds) const { return seconds * tracks().rowsPerSecond; }

double SyncLink::secondsOfRow(std::uint32_t row) const { return row / tracks().rowsPerSecond; }

} // namespace zf
