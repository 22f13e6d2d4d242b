/*
 * Serves one client at a time on a background thread: serve accepts a connection, serveClient
 * takes turns writing what the test queued and reading what the client says, and readFromClient
 * cuts the bytes into commands. The test's thread and the server's thread meet in the tracks,
 * rows, outbox and flood settings, which mutex_ guards. The server signals changed_ when it
 * records something, and the waiting methods sleep on that. The socket client_ belongs to the
 * server thread until it is joined.
 */
#include "support/test_sync_editor.h"

#include <algorithm>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "project/sync/sync_protocol.h"

namespace zf::test {

TestSyncEditor::TestSyncEditor(Keys keys, std::uint16_t port, std::string greeting)
    : keys_(std::move(keys)), greeting_(std::move(greeting))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0)
        throw std::runtime_error("the test editor cannot listen");
    // With port 0 the system picks the port at bind, so the real number has to be read back before
    // port() can answer it.
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started last, since serve uses the listening socket from its first turn.
    thread_ = std::thread([this] { serve(); });
}

TestSyncEditor::~TestSyncEditor()
{
    stop_ = true;
    // The join comes before the closes, so that the thread is not still polling a socket that has
    // been closed.
    thread_.join();
    if (client_ >= 0)
        ::close(client_);
    ::close(listener_);
}

void TestSyncEditor::serve()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The wait is cut to 5 ms so that stop_ is noticed soon even when nobody connects.
        if (::poll(&p, 1, 5) <= 0)
            continue;
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client_ < 0)
            continue;
        // Without this the system may hold back small writes and join them, and bytes sent singly
        // would not leave apart.
        const int yes = 1;
        ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ++connections_;
        {
            // The track list starts empty for a new connection, because a track's index is its
            // place in this list. The rows are kept.
            std::lock_guard lock(mutex_);
            tracks_.clear();
            clientClosed_ = false;
        }
        serveClient();
        ::close(client_);
        client_ = -1;
        std::lock_guard lock(mutex_);
        clientClosed_ = true;
        changed_.notify_all();
    }
}

void TestSyncEditor::serveClient()
{
    std::vector<std::uint8_t> pending;
    bool greeted = false;
    while (!stop_) {
        {
            // One write a turn, so that writes a test sends apart arrive apart.
            std::unique_lock lock(mutex_);
            std::vector<std::uint8_t> bytes;
            if (!outbox_.empty()) {
                bytes = std::move(outbox_.front());
                outbox_.erase(outbox_.begin());
            }
            // Released before the send, which may block: a test must still be able to queue bytes
            // or wait meanwhile.
            lock.unlock();
            if (!bytes.empty() &&
                ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
                return;
        }
        const bool flooding = writeFlood();
        {
            std::lock_guard lock(mutex_);
            // Checked after the writes of this turn, so the connection stays open while the outbox
            // or the flood has something left.
            if (closeAfterTracks_ && tracks_.size() >= *closeAfterTracks_ && outbox_.empty() && !flooding)
                return;
        }
        pollfd p{client_, POLLIN, 0};
        // During a flood the poll returns at once, to get back to writing. Otherwise it waits up
        // to 2 ms, which also bounds how late a queued write or stop_ is seen.
        if (::poll(&p, 1, flooding ? 0 : 2) <= 0)
            continue;
        std::uint8_t buffer[1024];
        const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        pending.insert(pending.end(), buffer, buffer + n);
        if (!greeted) {
            const std::string_view expected = sync::demoGreeting;
            // TCP may deliver the greeting in parts, so it is compared once enough bytes are
            // there. A wrong one is noted and skipped at the same length, and whatever followed it
            // stays in pending for readFromClient.
            if (pending.size() < expected.size())
                continue;
            if (std::string_view(reinterpret_cast<const char*>(pending.data()), expected.size()) != expected)
                greetingsRight_ = false;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(expected.size()));
            if (!greeting_.empty())
                ::send(client_, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
            greeted = true;
        }
        readFromClient(pending);
    }
}

// The client's commands: GET_TRACK (answered with the keys held) and SET_ROW (recorded).
void TestSyncEditor::readFromClient(std::vector<std::uint8_t>& pending)
{
    for (;;) {
        if (pending.empty())
            return;
        std::size_t used = 0;
        if (pending[0] == std::uint8_t(sync::Command::GetTrack) && pending.size() >= 5) {
            const std::uint32_t length = sync::readBig32(pending, 1);
            // A request is one command byte, four length bytes and the name: a name of 4 bytes
            // makes 9. If 7 have arrived, they stay in pending until the next read adds the rest.
            if (pending.size() < 5 + length)
                return;
            const std::string name(pending.begin() + 5, pending.begin() + 5 + length);
            std::uint32_t index = 0;
            {
                std::lock_guard lock(mutex_);
                index = static_cast<std::uint32_t>(tracks_.size());
                tracks_.push_back(name);
                changed_.notify_all();
            }
            // Sent after the lock is released, with the index just given to the name. A name
            // without keys gets no answer, and operator[] leaves an empty entry for it.
            for (const sync::Key& key : keys_[name]) {
                const std::vector<std::uint8_t> message = sync::setKeyMessage(index, key);
                ::send(client_, message.data(), message.size(), MSG_NOSIGNAL);
            }
            used = 5 + length;
        } else if (pending[0] == std::uint8_t(sync::Command::SetRow) && pending.size() >= 5) {
            std::lock_guard lock(mutex_);
            rows_.push_back(sync::readBig32(pending, 1));
            changed_.notify_all();
            used = 5;
        } else {
            return;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// Writes what the socket takes of the flood without waiting; answers whether any is left.
bool TestSyncEditor::writeFlood()
{
    for (;;) {
        if (floodPieceAt_ == floodPiece_.size()) {
            std::lock_guard lock(mutex_);
            // A new piece is begun only when the last one is sent whole and the outbox is empty.
            if (floodNext_ == floodCount_ || !outbox_.empty())
                return floodNext_ < floodCount_;
            floodPiece_.clear();
            floodPieceAt_ = 0;
            // Whole commands are added until 64 KiB is reached, so the last may go over: of
            // 10-byte commands a piece takes 6554, or 65540 bytes. The generator runs here on the
            // server thread with mutex_ held, so it must not call this object's locking methods.
            while (floodNext_ < floodCount_ && floodPiece_.size() < 64 * 1024) {
                const std::vector<std::uint8_t> m = floodCommand_(floodNext_++);
                floodPiece_.insert(floodPiece_.end(), m.begin(), m.end());
            }
        }
        const ssize_t n = ::send(client_, floodPiece_.data() + floodPieceAt_, floodPiece_.size() - floodPieceAt_,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full socket buffer ends up here too. floodPieceAt_ keeps the place, and the next turn
        // goes on from it.
        if (n <= 0)
            return true;
        floodPieceAt_ += static_cast<std::size_t>(n);
        floodSent_ += static_cast<std::size_t>(n);
    }
}

// A piece already built from an earlier flood is still sent first, and floodSent_ goes on counting
// across floods.
void TestSyncEditor::flood(Generator command, std::size_t count)
{
    std::lock_guard lock(mutex_);
    floodCommand_ = std::move(command);
    floodCount_ = count;
    floodNext_ = 0;
}

void TestSyncEditor::closeWhenSent(std::size_t tracks)
{
    std::lock_guard lock(mutex_);
    closeAfterTracks_ = tracks;
}

void TestSyncEditor::send(const std::vector<std::uint8_t>& bytes, bool byteByByte)
{
    std::lock_guard lock(mutex_);
    if (!byteByByte) {
        outbox_.push_back(bytes);
        return;
    }
    // Every byte becomes an outbox entry of its own, and serveClient sends one entry a turn.
    for (std::uint8_t b : bytes)
        outbox_.push_back({b});
}

// The predicate runs with mutex_ held, so it may read the shared members but must not lock. The
// result is false when the limit passes with the predicate still unmet.
template <class Predicate>
bool TestSyncEditor::waitUntil(std::chrono::milliseconds limit, Predicate done)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, done);
}

std::vector<std::string> TestSyncEditor::waitForTracks(std::size_t count, std::chrono::milliseconds limit)
{
    // The result of the wait is dropped: after a timeout the list comes back shorter than count,
    // and the caller has to check its size.
    waitUntil(limit, [&] { return tracks_.size() >= count; });
    std::lock_guard lock(mutex_);
    return tracks_;
}

bool TestSyncEditor::waitForRow(std::uint32_t row, std::chrono::milliseconds limit)
{
    // Searches the rows of all connections so far, so a row reported before the call counts at
    // once.
    return waitUntil(limit, [&] { return std::find(rows_.begin(), rows_.end(), row) != rows_.end(); });
}

bool TestSyncEditor::waitForClose(std::chrono::milliseconds limit)
{
    // The flag is also set when this side ends the connection, as after closeWhenSent, and a new
    // connection clears it.
    return waitUntil(limit, [&] { return clientClosed_; });
}

} // namespace zf::test
