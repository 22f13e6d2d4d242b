#pragma once
// A sync editor for tests: a TCP server on 127.0.0.1 that speaks the editor's side of the
// protocol from its description. It greets a client that greets it, numbers the tracks the
// client asks for in order and answers each with the keys it holds for that name, records the
// rows the client reports, and sends whatever a test gives it. It serves on a thread of its
// own, so that a client may wait for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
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
    std::thread thread_;
};

} // namespace zf::test
