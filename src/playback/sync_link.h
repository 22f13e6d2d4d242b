#pragma once
// SyncLink: a run's graph following a sync editor. The tracks the project's source names are
// asked for by name; every key the editor sends changes the curves of the fields that track
// drives at once (the next frame shows it, nothing is reloaded), through the same conversion
// a compile uses, so what plays live is what the blob will hold once the tracks are saved.
//
// A poll's work is bounded: the client reads and takes commands within its budget, and the
// tracks whose keys changed are converted to curves again once each, as many as fit in the
// same budget (at least one a poll); the others wait for the next poll.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "graph/animation_operator.h"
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
    // Writes the saved file of every track the editor set or deleted keys of (the editor's
    // "save"); a track it never touched keeps its file. Answers one line saying what was
    // written and what could not be.
    std::string saveTracks();
    // The row at `seconds`, and the seconds of `row`.
    double rowAt(double seconds) const;
    double secondsOfRow(std::uint32_t row) const;

    std::string status() const { return client_->status(); }
    const SyncClient& client() const { return *client_; }
    // The link's own time in its polls (reading, taking commands, converting tracks), in ms of
    // this thread's processor time, so that other work on a busy machine does not count.
    struct PollTimes {
        double last = 0;
        double worst = 0;
    };
    const PollTimes& pollTimes() const { return pollTimes_; }
    // Tracks whose keys changed and whose curves wait for a poll with time left.
    std::size_t tracksWaiting() const;

private:
    const sync::ProjectTracks& tracks() const;
    void connectFresh();
    void apply(std::size_t track);
    void applyWaiting(std::chrono::steady_clock::time_point deadline);

    DemoRun& run_;
    SyncAddress address_;
    std::unique_ptr<SyncClient> client_;
    std::vector<bool> waiting_; // tracks whose curves are older than their keys
    std::size_t nextWaiting_ = 0; // where the next poll starts looking, so that every track gets its turn
    PollTimes pollTimes_;
    // Room reused from one conversion to the next.
    doc::Curve curve_;
    std::vector<AnimationKey> keys_;
};

} // namespace zf
