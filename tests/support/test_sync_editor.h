#pragma once
// A sync editor for tests: a TCP server on 127.0.0.1 that speaks the editor's side of the
// protocol from its description. It greets a client that greets it, numbers the tracks the
// client asks for in order and answers each with the keys it holds for that name, records the
// rows the client reports, and sends whatever a test gives it. It serves on a thread of its
// own, so that a client may wait for it. To stand in for an editor gone wrong it can also be
// silent (an empty greeting: it never answers), send a flood of generated commands as fast as
// the client takes them, and close the connection in order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "project/sync/sync_track.h"

namespace zf::test {

class TestSyncEditor {
public:
    using Keys = std::map<std::string, std::vector<sync::Key>>;
    // Listens on `port` (0: any free one); answers the greeting with `greeting`.
    explicit TestSyncEditor(Keys keys = {}, std::uint16_t port = 0, std::string greeting = "hello, demo!");
    ~TestSyncEditor();
    TestSyncEditor(const TestSyncEditor&) = delete;
    TestSyncEditor& operator=(const TestSyncEditor&) = delete;

    std::uint16_t port() const { return port_; }
    // Sends bytes to the client connected now, one write each (or in single bytes).
    void send(const std::vector<std::uint8_t>& bytes, bool byteByByte = false);
    // Sends `count` commands, the i-th made by `command(i)`, as fast as the client takes them
    // (written in large pieces, after anything sent before).
    using Generator = std::function<std::vector<std::uint8_t>(std::size_t)>;
    void flood(Generator command, std::size_t count);
    // Bytes of the flood the client has taken so far.
    std::size_t floodBytesSent() const { return floodSent_; }
    // Closes the connection in order once the client has asked for `tracks` tracks and
    // everything given so far is sent.
    void closeWhenSent(std::size_t tracks = 0);
    // Waits until a client has asked for `count` tracks on its connection; answers their names.
    std::vector<std::string> waitForTracks(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits until the client has reported `row`.
    bool waitForRow(std::uint32_t row, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits until the client has closed its connection.
    bool waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(5));
    int connections() const { return connections_; }
    // Whether every client greeted with exactly the demo's greeting.
    bool greetingsRight() const { return greetingsRight_; }

private:
    void serve();
    void serveClient();
    void readFromClient(std::vector<std::uint8_t>& pending);
    bool writeFlood();
    template <class Predicate>
    bool waitUntil(std::chrono::milliseconds limit, Predicate done);

    Keys keys_;
    std::string greeting_;
    int listener_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> greetingsRight_{true};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> tracks_;       // this connection's, in the order asked
    std::vector<std::uint32_t> rows_;
    std::vector<std::vector<std::uint8_t>> outbox_;
    bool clientClosed_ = false;
    std::optional<std::size_t> closeAfterTracks_;
    Generator floodCommand_;
    std::size_t floodCount_ = 0;
    std::size_t floodNext_ = 0;
    std::vector<std::uint8_t> floodPiece_;
    std::size_t floodPieceAt_ = 0;
    std::atomic<std::size_t> floodSent_{0};
    std::thread thread_;
};

} // namespace zf::test
