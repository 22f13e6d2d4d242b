#include "playback/sync_link.h"

#include <cmath>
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

std::vector<sync::Track> savedOf(const sync::ProjectTracks& tracks)
{
    std::vector<sync::Track> saved;
    for (const sync::ProjectTrack& t : tracks.tracks)
        saved.push_back(t.track);
    return saved;
}

} // namespace

SyncLink::SyncLink(DemoRun& run, SyncAddress address) : run_(run), address_(std::move(address))
{
    const ProjectFile& file = run_.projectFile();
    if (!file.source || file.source->tracks.tracks.empty())
        throw SyncError("--sync: " + file.name() + " names no sync track (a field follows one as value = sync \"NAME\")");
    connectFresh();
}

const sync::ProjectTracks& SyncLink::tracks() const { return run_.projectFile().source->tracks; }

void SyncLink::connectFresh()
{
    client_ = std::make_unique<SyncClient>(address_, namesOf(tracks()), savedOf(tracks()));
}

void SyncLink::apply(std::size_t track)
{
    const sync::ProjectTrack& named = tracks().tracks[track];
    doc::Curve curve;
    try {
        curve = sync::trackCurve(client_->tracks()[track], tracks().secondsPerRow());
    } catch (const std::runtime_error& e) {
        std::cerr << "zentrofalk: sync track '" << named.name << "': " << e.what() << "; it plays as it was\n";
        return;
    }
    const std::vector<AnimationKey> keys = sync::animationKeys(curve);
    const ItemTable& items = run_.project().items;
    for (const sync::TrackUse& use : named.uses) {
        if (use.item <= 0 || static_cast<std::size_t>(use.item) >= items.size())
            continue;
        if (AnimationOperator* animated = fieldCurve(*items[static_cast<std::size_t>(use.item)], use.field, use.component)) {
            animated->setCurve(keys, 0, 0);
            animated->invalidate();
        }
    }
}

SyncClient::Events SyncLink::poll()
{
    SyncClient::Events events = client_->poll();
    for (std::size_t track : events.changed)
        apply(track);
    if (events.save)
        saveTracks();
    return events;
}

void SyncLink::fetchOnce()
{
    client_->fetchOnce();
    for (std::size_t i = 0; i < client_->tracks().size(); ++i)
        apply(i);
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
    for (std::size_t i = 0; i < client_->tracks().size(); ++i)
        apply(i);
}

void SyncLink::playingAt(double seconds)
{
    const double row = std::floor(rowAt(seconds));
    if (row >= 0 && row <= sync::maxRow)
        client_->playingAt(static_cast<std::uint32_t>(row));
}

void SyncLink::saveTracks()
{
    for (std::size_t i = 0; i < client_->tracks().size(); ++i) {
        try {
            sync::saveTrackFile(tracks().tracks[i].file, client_->tracks()[i]);
        } catch (const sync::TrackFileError& e) {
            std::cerr << "zentrofalk: sync: " << e.what() << "\n";
        }
    }
    std::cerr << "zentrofalk: sync: saved " << client_->tracks().size() << " tracks under " << tracks().prefix << "\n";
}

double SyncLink::rowAt(double seconds) const { return seconds * tracks().rowsPerSecond; }

double SyncLink::secondsOfRow(std::uint32_t row) const { return row / tracks().rowsPerSecond; }

} // namespace zf
