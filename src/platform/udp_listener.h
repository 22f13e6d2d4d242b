#pragma once
// A UDP socket this program listens on, for values a controller program sends (OSC). Nothing
// waits: each frame takes the datagrams that have arrived, at most as many as it asks for, so
// that a flood costs a bounded time per frame and the rest wait in the socket's buffer (or
// are dropped by the system when it fills: only the latest values matter).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zf {

struct UdpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class UdpListener {
public:
    // The largest datagram taken whole; a longer one is dropped and counted.
    static constexpr std::size_t maxDatagramBytes = 65536;

    // Listens on `host` (a numeric address, or a name the resolver knows) at `port` (0: any
    // free port, see port()). Throws UdpError naming the address and why.
    UdpListener(const std::string& host, std::uint16_t port);
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    // One datagram that has arrived, or nothing, without waiting.
    std::optional<std::vector<std::uint8_t>> receive();
    std::uint16_t port() const { return port_; }
    // Datagrams dropped for being longer than maxDatagramBytes.
    std::size_t dropped() const { return dropped_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::size_t dropped_ = 0;
    std::vector<std::uint8_t> buffer_;
};

} // namespace zf
