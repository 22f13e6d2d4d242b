#pragma once
// The protocol's framing: each message is a header of "Name: value" lines ended by an empty
// line, of which Content-Length gives the length in bytes of the JSON body that follows.
// Bytes are fed in as they arrive; whole messages come out one at a time. A header that
// cannot be read comes out as a problem (the server answers it with the protocol's parse
// error) and is skipped, so that the next good header is read again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zf::lsp {

// Bounds that keep a stream of garbage from growing the buffer without end.
inline constexpr std::size_t maxHeaderBytes = 8 * 1024;
inline constexpr std::size_t maxBodyBytes = 64u << 20;

struct Frame {
    std::string body;    // the message's JSON text, when `problem` is empty
    std::string problem; // why the header was not read
};

class MessageReader {
public:
    void feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next whole message or problem, or nothing until more bytes are fed.
    std::optional<Frame> next();
    // Bytes fed but not yet taken (an unfinished message).
    std::size_t pending() const { return buffer_.size() - start_; }

private:
    void consume(std::size_t bytes);

    std::string buffer_;
    std::size_t start_ = 0;
};

} // namespace zf::lsp
