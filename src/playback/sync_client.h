#pragma once
// SyncClient: the demo's side of a sync editor connection. It dials the editor (never
// listens), greets it, asks for the project's tracks by name in a fixed order, and from then
// on keeps each track's keys as the editor sends them, along with the editor's requests to
// seek, pause and save. When no editor answers it tries again every few seconds, keeping the
// keys it has. Everything the editor sends is checked before use; a stream that cannot be
// trusted closes the connection with one line saying why.
//
// An editor may send without pause, so a poll does a bounded amount of work: it reads at most
// bytesPerPoll from the network while older bytes wait unread, takes commands for at most
// timePerPoll, and sends without waiting (what the editor does not take waits for the next
// poll, up to maxUnsentBytes). Repeated seeks and pauses come out as the latest of each. The
// keys held are capped per track and in all, and each must be one the blob can hold.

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
    // From dialling to the editor's greeting; an editor silent for longer is tried again later.
    static constexpr std::chrono::seconds greetingWithin{5};
    static constexpr std::size_t bytesPerPoll = 64 * 1024;
    static constexpr std::chrono::microseconds timePerPoll{1500};
    static constexpr std::size_t maxUnsentBytes = 1 << 20;

    // `names` in the order the editor is asked for them; `saved` the keys to start with (the
    // saved tracks), one per name; rows `secondsPerRow` apart, which says which keys the blob
    // can hold.
    SyncClient(SyncAddress address, std::vector<std::string> names, std::vector<sync::Track> saved,
               double secondsPerRow);
    ~SyncClient();

    // What came from the editor since the last poll.
    struct Events {
        std::vector<std::size_t> changed;   // tracks whose keys changed
        std::optional<std::uint32_t> seekRow; // the editor moved its cursor
        std::optional<bool> paused;          // the editor paused (true) or played
        bool save = false;                   // the editor asked for the saved tracks
    };
    // Once a frame, without waiting: connects (again, while no editor answers), reads and
    // takes in what the editor sent, within the poll's budget.
    Events poll(Clock::time_point now = Clock::now());
    // While playing, the row the player is at: told to the editor when it changes.
    void playingAt(std::uint32_t row);

    // Connects, greets, asks for every track and takes keys until the editor has been quiet
    // for `quiet` (it says nothing when it has sent all) or has closed the connection in
    // order, all within `limit`. Throws SyncError when no editor answers or the stream cannot
    // be read.
    void fetchOnce(std::chrono::milliseconds limit = std::chrono::seconds(5),
                   std::chrono::milliseconds quiet = std::chrono::milliseconds(250));

    bool connected() const { return phase_ == Phase::Ready; }
    // One line for a status display: connected, waiting for an editor, or why it dropped.
    std::string status() const;
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<sync::Track>& tracks() const { return tracks_; }
    // Whether the editor of this connection (or the last one) set or deleted a key of each
    // track: a track it never touched keeps its saved file.
    const std::vector<bool>& touched() const { return touched_; }
    std::size_t keysHeld() const { return keysHeld_; }

private:
    enum class Phase { Idle, Connecting, Greeting, Ready };
    void dial(Clock::time_point now);
    void advance(Events& events, Clock::time_point deadline);
    void greet(Events& events);
    bool takeCommands(Events& events, Clock::time_point deadline);
    void take(const sync::EditorCommand& command, Events& events);
    void setKey(std::size_t track, const sync::Key& key, Events& events);
    void queue(const std::vector<std::uint8_t>& bytes);
    void flush();
    void drop(const std::string& why);

    struct Refused : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    SyncAddress address_;
    std::vector<std::string> names_;
    std::vector<sync::Track> tracks_;
    std::vector<bool> touched_;
    double secondsPerRow_;
    std::size_t keysHeld_ = 0;
    std::size_t keysTaken_ = 0; // set and deleted on this connection
    std::unique_ptr<TcpConnection> connection_;
    std::unique_ptr<sync::EditorStreamReader> reader_;
    std::vector<std::uint8_t> unsent_;
    Phase phase_ = Phase::Idle;
    bool fetching_ = false;
    bool endedInOrder_ = false; // the last connection was closed by the editor after its greeting
    Clock::time_point dialledAt_{};
    Clock::time_point nextTry_{};
    std::string lastDrop_;
    std::optional<std::uint32_t> lastRowSent_;
};

} // namespace zf
