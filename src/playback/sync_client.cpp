/*
 * Runs the editor connection as a small state machine: idle, connecting, greeting, ready. Both the
 * per-frame poll and the blocking fetch dial and then call advance, which moves the phase on,
 * reads bytes, takes commands and sends what is queued. Each failure ends in drop, which returns
 * to idle but leaves the tracks alone, so playback keeps its keys. Names, tracks and touched flags
 * share one index, the one the editor's commands carry, and keysHeld_ must stay the sum of all
 * track sizes.
 */
#include "playback/sync_client.h"

#include <algorithm>
#include <iostream>

#include "platform/tcp_connection.h"
#include "project/sync/track_curve.h"

namespace zf {

SyncClient::SyncClient(SyncAddress address, std::vector<std::string> names, std::vector<sync::Track> saved,
                       double secondsPerRow)
    : address_(std::move(address)), names_(std::move(names)), tracks_(std::move(saved)),
      touched_(names_.size(), false), secondsPerRow_(secondsPerRow)
{
    // One track for each name: missing saved tracks become empty ones and surplus ones are cut off
    // before the keys are counted.
    tracks_.resize(names_.size());
    for (const sync::Track& t : tracks_)
        keysHeld_ += t.size();
}

SyncClient::~SyncClient() = default;

// Starts a fresh attempt with no reader and nothing unsent, so bytes of an earlier connection
// cannot mix with this one. The retry time counts from here, not from the failure: a connection
// refused after 1 s is tried again 2 s later.
void SyncClient::dial(Clock::time_point now)
{
    dialledAt_ = now;
    nextTry_ = now + retryEvery;
    connection_ = std::make_unique<TcpConnection>(address_.host, address_.port);
    reader_.reset();
    unsent_.clear();
    phase_ = Phase::Connecting;
}

void SyncClient::drop(const std::string& why)
{
    // Read before phase_ is reset below. A lost conversation is always reported, but a failed dial
    // only when its reason differs from the last one, so an absent editor does not print the same
    // line every 3 s.
    const bool wasTalking = phase_ == Phase::Greeting || phase_ == Phase::Ready;
    // A fetch says why in the error it throws; the live link goes on and says so.
    if (!fetching_ && (wasTalking || why != lastDrop_)) {
        std::cerr << "zentrofalk: sync editor at " << address_.text() << ": " << why;
        if (phase_ == Phase::Ready && keysTaken_ > 0)
            std::cerr << "; the " << keysTaken_ << " key changes received before stay applied";
        std::cerr << "; playing on with the keys there are, trying again every " << retryEvery.count() << " s\n";
    }
    lastDrop_ = why;
    // Has to be worked out while phase_ and connection_ still describe the old connection;
    // fetchOnce reads it after the drop.
    endedInOrder_ = phase_ == Phase::Ready && connection_ && connection_->closedByPeer();
    connection_.reset();
    reader_.reset();
    unsent_.clear();
    phase_ = Phase::Idle;
    // Forgotten so that the next editor is told the row even if the player has not moved.
    lastRowSent_.reset();
}

SyncClient::Events SyncClient::poll(Clock::time_point now)
{
    Events events;
    if (phase_ == Phase::Idle && now >= nextTry_)
        dial(now);
    // One limit covers connecting and greeting together, since both count from dialledAt_.
    if (phase_ != Phase::Idle && phase_ != Phase::Ready && now - dialledAt_ > greetingWithin) {
        drop("no greeting within " + std::to_string(greetingWithin.count()) + " s");
        // The retry time set by dial, 3 s after dialling, is already past when the 5 s limit
        // strikes; without a new one the next poll would dial at once.
        nextTry_ = now + retryEvery;
    }
    advance(events, now + timePerPoll);
    // A track is listed once for each key that changed, so duplicates are removed before the
    // caller sees them.
    std::sort(events.changed.begin(), events.changed.end());
    events.changed.erase(std::unique(events.changed.begin(), events.changed.end()), events.changed.end());
    return events;
}

// Takes the connection as far as it can go now without waiting. Protocol errors and refusals
// thrown by the steps below are caught here and become a drop, so callers look at phase_ to learn
// of a failure.
void SyncClient::advance(Events& events, Clock::time_point deadline)
{
    if (!connection_)
        return;
    if (phase_ == Phase::Connecting) {
        const TcpConnection::State state = connection_->state();
        if (state == TcpConnection::State::Connecting)
            return;
        if (state == TcpConnection::State::Closed)
            return drop(connection_->why());
        queue({sync::demoGreeting.begin(), sync::demoGreeting.end()});
        reader_ = std::make_unique<sync::EditorStreamReader>(names_.size());
        phase_ = Phase::Greeting;
    }
    flush();
    bool allTaken = false;
    try {
        // Bytes waiting unread hold the editor back: the network keeps the rest for later.
        if (reader_->unread() < bytesPerPoll)
            reader_->feed(connection_->receive(bytesPerPoll));
        if (phase_ == Phase::Greeting && reader_->greeted())
            greet(events);
        allTaken = takeCommands(events, deadline);
    } catch (const sync::ProtocolError& e) {
        return drop(std::string("closed: ") + e.what());
    } catch (const Refused& e) {
        return drop(std::string("closed: ") + e.what());
    }
    // Sends the track requests that greet may just have queued, rather than leaving them for the
    // next poll.
    flush();
    // A closed connection is dropped once every command that came before the close is taken.
    if (connection_->state() == TcpConnection::State::Closed && allTaken)
        drop(connection_->why());
}

// The editor holds the keys from now on: it sends each track's keys when asked.
void SyncClient::greet(Events& events)
{
    for (std::size_t i = 0; i < names_.size(); ++i) {
        queue(sync::getTrackMessage(names_[i]));
        // The old keys leave the total before the track is emptied. Each track is reported as
        // changed, even one the editor will send no keys for, because its saved keys are gone.
        keysHeld_ -= tracks_[i].size();
        tracks_[i] = sync::Track();
        touched_[i] = false;
        events.changed.push_back(i);
    }
    keysTaken_ = 0;
    phase_ = Phase::Ready;
    lastDrop_.clear();
    if (!fetching_)
        std::cerr << "zentrofalk: sync editor at " << address_.text() << ": connected, " << names_.size()
                  << " tracks\n";
}

// Answers whether every complete command was taken (false: the time ran out first).
bool SyncClient::takeCommands(Events& events, Clock::time_point deadline)
{
    // The clock is read every few commands: each is a fraction of a microsecond of work.
    for (int sinceLook = 0;; ++sinceLook) {
        if (sinceLook == 64) {
            // Looked at only after 64 commands, so even a poll whose time is already up makes some
            // progress through the backlog.
            if (Clock::now() >= deadline)
                return false;
            sinceLook = 0;
        }
        const std::optional<sync::EditorCommand> command = reader_->next();
        if (!command)
            return true;
        take(*command, events);
    }
}

void SyncClient::take(const sync::EditorCommand& command, Events& events)
{
    switch (command.command) {
    case sync::Command::SetKey:
        setKey(command.track, command.key, events);
        break;
    case sync::Command::DeleteKey:
        // Set even when the row held no key, as the editor did act on the track; the counts and
        // the change list move only when a key was really removed.
        touched_[command.track] = true;
        if (tracks_[command.track].deleteKey(command.key.row)) {
            --keysHeld_;
            ++keysTaken_;
            events.changed.push_back(command.track);
        }
        break;
    case sync::Command::SetRow:
        events.seekRow = command.row;
        break;
    case sync::Command::Pause:
        events.paused = command.paused;
        break;
    case sync::Command::SaveTracks:
        events.save = true;
        break;
    case sync::Command::GetTrack:
        break; // the reader refuses it from the editor
    }
}

// A key is taken only when the blob can hold it and the caps leave room for it.
void SyncClient::setKey(std::size_t track, const sync::Key& key, Events& events)
{
    const std::string& name = names_[track];
    // All checks come before the first change, so a refused key leaves the track and the totals as
    // they were. The exception ends the connection by way of advance.
    if (const std::string problem = sync::keyProblem(key, secondsPerRow_); !problem.empty())
        throw Refused("track '" + name + "': " + problem);
    sync::Track& keys = tracks_[track];
    // Asked before the key is stored, when the answer would always be yes. Replacing the key on an
    // occupied row adds nothing, so it is allowed even in a full track.
    const bool added = !keys.hasKeyOn(key.row);
    if (added && keys.size() >= sync::maxKeysPerTrack)
        throw Refused("track '" + name + "' already holds " + std::to_string(sync::maxKeysPerTrack) +
                      " keys, the most a track may hold (row " + std::to_string(key.row) + " refused)");
    if (added && keysHeld_ >= sync::maxKeysHeld)
        throw Refused("the tracks already hold " + std::to_string(sync::maxKeysHeld) +
                      " keys, the most they may hold together (track '" + name + "', row " + std::to_string(key.row) +
                      " refused)");
    keys.setKey(key);
    keysHeld_ += added ? 1 : 0;
    ++keysTaken_;
    touched_[track] = true;
    events.changed.push_back(track);
}

void SyncClient::queue(const std::vector<std::uint8_t>& bytes)
{
    unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
    // The new bytes are already counted here. What is over the limit is not trimmed: the exception
    // leads to a drop, which clears the whole buffer.
    if (unsent_.size() > maxUnsentBytes)
        throw Refused("the editor takes no more bytes (" + std::to_string(unsent_.size()) + " wait unsent)");
}

void SyncClient::flush()
{
    if (unsent_.empty())
        return;
    const std::size_t sent = connection_->sendSome(unsent_);
    // The connection may take only a part: if 10 of 30 bytes go, the other 20 stay at the front,
    // in order, for the next flush.
    unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(sent));
}

void SyncClient::playingAt(std::uint32_t row)
{
    // An empty lastRowSent_ equals no row, so the first row on a new connection is sent, row 0
    // included.
    if (phase_ != Phase::Ready || lastRowSent_ == row)
        return;
    lastRowSent_ = row;
    try {
        queue(sync::setRowMessage(row));
    } catch (const Refused& e) {
        // Caught here because this call does not come through advance, which handles refusals
        // elsewhere.
        return drop(std::string("closed: ") + e.what());
    }
    flush();
}

void SyncClient::fetchOnce(std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
{
    // Set before dialling so that drop and greet print nothing. The guard clears it on each way
    // out, exceptions included.
    fetching_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{fetching_};
    const Clock::time_point deadline = Clock::now() + limit;
    dial(Clock::now());
    if (!connection_->waitConnected(limit)) {
        const std::string why = connection_->why();
        connection_.reset();
        phase_ = Phase::Idle;
        throw SyncError("no sync editor at " + address_.text() + ": " + why);
    }
    Events events;
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const bool arrived = connection_->waitReadable(std::min(quiet, left));
        // Quiet means finished only once the greeting is done. Before that, a wait without data
        // goes on to advance, which is what sends our greeting in the first place.
        if (!arrived && phase_ == Phase::Ready && connection_->state() != TcpConnection::State::Closed)
            return;
        // No time budget here: a fetch may block, so every complete command is taken.
        advance(events, Clock::time_point::max());
        // Idle can only mean that advance dropped the connection.
        if (phase_ == Phase::Idle) {
            // An editor that has sent its keys and closed in order has said all it had to.
            if (endedInOrder_)
                return;
            throw SyncError("the sync editor at " + address_.text() + ": " + lastDrop_);
        }
    }
    if (phase_ != Phase::Ready)
        throw SyncError("the sync editor at " + address_.text() + " did not answer the greeting within " +
                        std::to_string(limit.count()) + " ms");
}
std::string SyncClient::status() const
{
    switch (phase_) {
    case Phase::Ready:
        return "sync: editor at " + address_.text();
    case Phase::Connecting:
    case Phase::Greeting:
        return "sync: connecting to " + address_.text();
    case Phase::Idle:
        break;
    }
    // The reason in brackets is that of the latest drop; greet clears it, so an old failure does
    // not outlive a good connection.
    return "sync: no editor at " + address_.text() + (lastDrop_.empty() ? "" : " (" + lastDrop_ + ")");
}

} // namespace zf
