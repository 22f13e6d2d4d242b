#pragma once
// SyncLink: a run's graph following a sync editor. The tracks the project's source names are
// asked for by name; every key the editor sends changes the curves of the fields that track
// drives at once (the next frame shows it, nothing is reloaded), through the same conversion
// a compile uses, so what plays live is what the blob will hold once the tracks are saved.

#include <memory>
#include <string>

#include "playback/sync_client.h"
#include "project/sync/project_tracks.h"

namespace zf {

class DemoRun;

class SyncLink {
public:
    // Throws SyncError when the run's project is not a source naming sync tracks.
    SyncLink(DemoRun& run, SyncAddress address);

    // Once a frame: talks to the editor and applies the keys that changed. Answers the
    // editor's requests (seek, pause) for the player to follow; a save is done here.
    SyncClient::Events poll();
    // Headless: fetches every track once (see SyncClient::fetchOnce) and applies them all.
    void fetchOnce();
    // The run read its project again: the keys held go into the new graph; when the source
    // names other tracks now, the editor is asked again.
    void afterReload();
    // While playing, where the player is (seconds on the music's clock).
    void playingAt(double seconds);
    // Writes every track's saved file (the editor's "save").
    void saveTracks();
    // The row at `seconds`, and the seconds of `row`.
    double rowAt(double seconds) const;
    double secondsOfRow(std::uint32_t row) const;

    std::string status() const { return client_->status(); }
    const SyncClient& client() const { return *client_; }

private:
    const sync::ProjectTracks& tracks() const;
    void connectFresh();
    void apply(std::size_t track);

    DemoRun& run_;
    SyncAddress address_;
    std::unique_ptr<SyncClient> client_;
};

} // namespace zf
