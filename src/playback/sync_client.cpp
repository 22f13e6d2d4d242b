#include "playback/sync_client.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "platform/tcp_connection.h"

namespace zf {

SyncClient::SyncClient(SyncAddress address, std::vector<std::string> names, std::vector<sync::Track> saved)
    : address_(std::move(address)), names_(std::move(names)), tracks_(std::move(saved))
{
    tracks_.resize(names_.size());
}

SyncClient::~SyncClient() = default;

void SyncClient::dial(Clock::time_point now)
{
    nextTry_ = now + retryEvery;
    connection_ = std::make_unique<TcpConnection>(address_.host, address_.port);
    reader_.reset();
    phase_ = Phase::Connecting;
}

void SyncClient::drop(const std::string& why)
{
    const bool wasTalking = phase_ == Phase::Greeting || phase_ == Phase::Ready;
    if (wasTalking || why != lastDrop_)
        std::cerr << "zentrofalk: sync editor at " << address_.text() << ": " << why
                  << "; playing on with the keys there are, trying again every " << retryEvery.count() << " s\n";
    lastDrop_ = why;
    connection_.reset();
    reader_.reset();
    phase_ = Phase::Idle;
    lastRowSent_.reset();
}

SyncClient::Events SyncClient::poll(Clock::time_point now)
{
    Events events;
    if (phase_ == Phase::Idle && now >= nextTry_)
        dial(now);
    advance(events);
    std::sort(events.changed.begin(), events.changed.end());
    events.changed.erase(std::unique(events.changed.begin(), events.changed.end()), events.changed.end());
    return events;
}

void SyncClient::advance(Events& events)
{
    if (!connection_)
        return;
    if (phase_ == Phase::Connecting) {
        const TcpConnection::State state = connection_->state();
        if (state == TcpConnection::State::Connecting)
            return;
        const std::vector<std::uint8_t> greeting(sync::demoGreeting.begin(), sync::demoGreeting.end());
        if (state == TcpConnection::State::Closed || !connection_->send(greeting))
            return drop(connection_->why());
        reader_ = std::make_unique<sync::EditorStreamReader>(names_.size());
        phase_ = Phase::Greeting;
    }
    const std::vector<std::uint8_t> bytes = connection_->receive();
    try {
        reader_->feed(bytes);
    } catch (const sync::ProtocolError& e) {
        return drop(std::string("closed: ") + e.what());
    }
    if (phase_ == Phase::Greeting && reader_->greeted()) {
        // The editor holds the keys from now on: it sends each track's keys when asked.
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!connection_->send(sync::getTrackMessage(names_[i])))
                return drop(connection_->why());
            tracks_[i] = sync::Track();
            events.changed.push_back(i);
        }
        phase_ = Phase::Ready;
        lastDrop_.clear();
        std::cerr << "zentrofalk: sync editor at " << address_.text() << ": connected, " << names_.size()
                  << " tracks\n";
    }
    for (const sync::EditorCommand& command : reader_->take())
        take(command, events);
    if (connection_->state() == TcpConnection::State::Closed)
        drop(connection_->why());
}

void SyncClient::take(const sync::EditorCommand& command, Events& events)
{
    switch (command.command) {
    case sync::Command::SetKey:
        tracks_[command.track].setKey(command.key);
        events.changed.push_back(command.track);
        break;
    case sync::Command::DeleteKey:
        if (tracks_[command.track].deleteKey(command.key.row))
            events.changed.push_back(command.track);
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

void SyncClient::playingAt(std::uint32_t row)
{
    if (phase_ != Phase::Ready || lastRowSent_ == row)
        return;
    lastRowSent_ = row;
    if (!connection_->send(sync::setRowMessage(row)))
        drop(connection_->why());
}

void SyncClient::fetchOnce(std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
{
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
        if (!arrived && phase_ == Phase::Ready)
            return;
        advance(events);
        if (phase_ == Phase::Idle)
            throw SyncError("the sync editor at " + address_.text() + ": " + lastDrop_);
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
    return "sync: no editor at " + address_.text() + (lastDrop_.empty() ? "" : " (" + lastDrop_ + ")");
}

} // namespace zf
