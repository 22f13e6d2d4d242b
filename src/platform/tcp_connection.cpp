/*
 * Dials a TCP connection on a non-blocking socket and moves bytes over it. The constructor starts
 * the connect, and state() later settles whether it succeeded; the sending, receiving and waiting
 * calls go through state() first, so a pending connect is noticed without a separate step.
 * Failures after the socket is open end in close(), which leaves the reason in why_.
 */
#include "platform/tcp_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zf {

namespace {

std::string systemError(int code) { return std::strerror(code); }

// poll also answers for an error or a hang-up, so true means the socket has something to report,
// not that it went well.
bool waitFor(int fd, short events, std::chrono::milliseconds limit)
{
    pollfd p{fd, events, 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, static_cast<int>(limit.count()));
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

} // namespace

TcpConnection::TcpConnection(const std::string& host, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0) {
        why_ = "cannot find " + host + ": " + ::gai_strerror(resolved);
        return;
    }
    fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        why_ = systemError(errno);
        ::freeaddrinfo(found);
        return;
    }
    const int connected = ::connect(fd_, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (connected == 0) {
        state_ = State::Connected;
    } else if (errno == EINPROGRESS) {
        state_ = State::Connecting;
    } else {
        close(systemError(errno));
    }
}

TcpConnection::~TcpConnection()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TcpConnection::close(const std::string& why)
{
    if (fd_ >= 0)
        ::close(fd_);
    // Keeps the destructor from closing the same number again, which may belong to another file by
    // then.
    fd_ = -1;
    state_ = State::Closed;
    why_ = why;
}

TcpConnection::State TcpConnection::state()
{
    // A finished connect makes the socket writable whether it succeeded or failed; SO_ERROR tells
    // which.
    if (state_ == State::Connecting && waitFor(fd_, POLLOUT, std::chrono::milliseconds(0))) {
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error == 0)
            state_ = State::Connected;
        else
            close(systemError(error));
    }
    return state_;
}

bool TcpConnection::waitConnected(std::chrono::milliseconds limit)
{
    if (state_ == State::Connecting)
        waitFor(fd_, POLLOUT, limit);
    // Still connecting here means the time is up. A connect that failed keeps its own reason.
    if (state() == State::Connecting)
        close("no answer in " + std::to_string(limit.count()) + " ms");
    return state_ == State::Connected;
}

std::size_t TcpConnection::sendSome(std::span<const std::uint8_t> bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size() && state() == State::Connected) {
        // MSG_NOSIGNAL makes a broken connection come back as an error instead of a SIGPIPE, which
        // by default ends the program.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else if (n < 0 && errno != EINTR)
            close(systemError(errno));
    }
    return sent;
}

std::vector<std::uint8_t> TcpConnection::receive(std::size_t limit)
{
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[4096];
    // A peer that sends without pause is read in bounded helpings, one a call.
    while (state() == State::Connected && out.size() < limit) {
        // Never asks for 0 bytes, since the loop runs only below the limit, so an answer of 0
        // means the peer closed. With a limit of 5000, a full first read of 4096 leaves at most
        // 904.
        const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, limit - out.size()), 0);
        if (n > 0) {
            out.insert(out.end(), buffer, buffer + n);
        } else if (n == 0) {
            // Bytes taken earlier in this call are still returned.
            close("the peer closed the connection");
            closedByPeer_ = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            close(systemError(errno));
        }
    }
    return out;
}

bool TcpConnection::waitReadable(std::chrono::milliseconds limit)
{
    return state() == State::Connected && waitFor(fd_, POLLIN, limit);
}

} // namespace zf
