#include "platform/udp_listener.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zf {

UdpListener::UdpListener(const std::string& host, std::uint16_t port)
{
    const std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); resolved != 0)
        throw UdpError("cannot listen on " + where + ": " + ::gai_strerror(resolved));
    fd_ = ::socket(found->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, found->ai_addr, found->ai_addrlen) != 0) {
        const int error = errno;
        ::freeaddrinfo(found);
        if (fd_ >= 0)
            ::close(fd_);
        throw UdpError("cannot listen on " + where + ": " + std::strerror(error));
    }
    ::freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &size);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

UdpListener::~UdpListener()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::vector<std::uint8_t>> UdpListener::receive()
{
    // Received into a buffer kept from call to call (a flood would otherwise clear 64 KiB a
    // datagram), then copied out at its own length.
    buffer_.resize(maxDatagramBytes);
    for (;;) {
        // MSG_TRUNC answers the datagram's whole length, so one too long is noticed.
        const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_TRUNC);
        if (n < 0)
            return std::nullopt; // nothing waiting (or an error the next call meets again)
        if (static_cast<std::size_t>(n) > maxDatagramBytes) {
            ++dropped_;
            continue;
        }
        return std::vector<std::uint8_t>(buffer_.begin(), buffer_.begin() + n);
    }
}

} // namespace zf
