/*
 * Runs the server's read, answer and publish cycle on one thread. Each round blocks for input,
 * drains what else has arrived, and passes the complete messages to the server together.
 */
#include "lsp/stdio_loop.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "lsp/message_reader.h"

namespace zf::lsp {

namespace {

bool waiting(int fd)
{
    pollfd request{fd, POLLIN, 0};
    // The zero timeout makes this a mere check. A hang-up counts as waiting, so that the next read
    // meets the end of input.
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLIN | POLLHUP)) != 0;
}

// Reads what is there into the reader; false at the end of the input.
bool readSome(int fd, MessageReader& reader)
{
    char block[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n > 0) {
            reader.feed({block, static_cast<std::size_t>(n)});
            return true;
        }
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

void send(std::ostream& output, const std::vector<std::string>& messages)
{
    for (const std::string& body : messages)
        output << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    // Without the flush an answer could sit in the buffer while the loop blocks on the next read.
    output.flush();
}

} // namespace

int serve(int inputFd, std::ostream& output, LanguageServer& server)
{
    MessageReader reader;
    for (bool open = true; open;) {
        open = readSome(inputFd, reader);
        while (open && waiting(inputFd))
            open = readSome(inputFd, reader);
        std::vector<std::string> bodies;
        while (std::optional<Frame> frame = reader.next()) {
            if (!frame->problem.empty()) {
                // Messages before the unreadable one are answered first, which keeps replies in
                // arrival order.
                send(output, server.receive(bodies));
                bodies.clear();
                send(output, server.unreadable(frame->problem));
            } else {
                bodies.push_back(std::move(frame->body));
            }
        }
        send(output, server.receive(bodies));
        if (server.finished())
            return server.exitStatus();
        if (!open || !waiting(inputFd))
            send(output, server.publishDiagnostics());
    }
    return 1;
}

} // namespace zf::lsp
