#pragma once
// SyncClient: the demo's side of a sync editor connection. It dials the editor (never
// listens), greets it, asks for the project's tracks by name in a fixed order, and from then
// on keeps each track's keys as the editor sends them, along with the editor's requests to
// seek, pause and save. When no editor answers it tries again every few seconds, keeping the
// keys it has. Everything the editor sends is checked before use; a stream that cannot be
// trusted closes the connection with one line saying why.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "playback/sync_address.h"
#include "project/sync/sync_protocol.h"
#include "project/sync/sync_track.h"

namespace zf {

class TcpConnection;

class SyncClient {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds retryEvery{3};

    // `names` in the order the editor is asked for them; `saved` the keys to start with (the
    // saved tracks), one per name.
    SyncClient(SyncAddress address, std::vector<std::string> names, std::vector<sync::Track> saved);
    ~SyncClient();

    // What came from the editor since the last poll.
    struct Events {
        std::vector<std::size_t> changed;   // tracks whose keys changed
        std::optional<std::uint32_t> seekRow; // the editor moved its cursor
        std::optional<bool> paused;          // the editor paused (true) or played
        bool save = false;                   // the editor asked for the saved tracks
    };
    // Once a frame, without waiting: connects (again, while no editor answers), reads and
    // takes in what the editor sent.
    Events poll(Clock::time_point now = Clock::now());
    // While playing, the row the player is at: told to the editor when it changes.
    void playingAt(std::uint32_t row);

    // Connects, greets, asks for every track and takes keys until the editor has been quiet
    // for `quiet` (it says nothing when it has sent all), all within `limit`. Throws SyncError
    // when no editor answers or the stream cannot be read.
    void fetchOnce(std::chrono::milliseconds limit = std::chrono::seconds(5),
                   std::chrono::milliseconds quiet = std::chrono::milliseconds(250));

    bool connected() const { return phase_ == Phase::Ready; }
    // One line for a status display: connected, waiting for an editor, or why it dropped.
    std::string status() const;
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<sync::Track>& tracks() const { return tracks_; }

private:
    enum class Phase { Idle, Connecting, Greeting, Ready };
    void dial(Clock::time_point now);
    void advance(Events& events);
    void take(const sync::EditorCommand& command, Events& events);
    void drop(const std::string& why);

    SyncAddress address_;
    std::vector<std::string> names_;
    std::vector<sync::Track> tracks_;
    std::unique_ptr<TcpConnection> connection_;
    std::unique_ptr<sync::EditorStreamReader> reader_;
    Phase phase_ = Phase::Idle;
    Clock::time_point nextTry_{};
    std::string lastDrop_;
    std::optional<std::uint32_t> lastRowSent_;
};

} // namespace zf
