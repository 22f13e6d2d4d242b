#pragma once
// A TCP connection this program dials (it never listens), for talking to a tool on the
// network such as a sync editor. Nothing waits unless asked to: connecting goes on in the
// background, sending hands over what the connection takes and receiving takes what has
// arrived, so a frame loop can poll it.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zf {

class TcpConnection {
public:
    static constexpr std::size_t maxReceiveBytes = 1u << 20;
    enum class State { Connecting, Connected, Closed };

    // Starts connecting to `host` (a name or a numeric address) at `port`. Resolving a name
    // may wait for the resolver; a numeric address never waits.
    TcpConnection(const std::string& host, std::uint16_t port);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Where the connection is; a connect in progress is checked without waiting.
    State state();
    // Waits up to `limit` for the connect to finish; answers whether it is connected.
    bool waitConnected(std::chrono::milliseconds limit);
    // Sends what the connection takes now, without waiting; answers how many bytes that was.
    // An error closes the connection.
    std::size_t sendSome(std::span<const std::uint8_t> bytes);
    // What has arrived, up to `limit` bytes, without waiting; empty when nothing has. The
    // peer closing or an error closes the connection (see why()).
    std::vector<std::uint8_t> receive(std::size_t limit = maxReceiveBytes);
    // Waits up to `limit` for bytes to arrive; answers whether any did.
    bool waitReadable(std::chrono::milliseconds limit);
    void close(const std::string& why);
    // Why the connection is closed ("" while it is not).
    const std::string& why() const { return why_; }
    // Whether the peer ended the stream in order (it closed its side; no error, no reset).
    bool closedByPeer() const { return closedByPeer_; }

private:
    int fd_ = -1;
    State state_ = State::Closed;
    std::string why_;
    bool closedByPeer_ = false;
};

} // namespace zf
