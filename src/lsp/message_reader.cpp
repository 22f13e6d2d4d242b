/*
 * Cuts a byte stream into messages by their Content-Length headers. feed just appends; each call
 * of next tries to take one frame from start_ on, so a caller repeats it until it returns nothing.
 * contentLength reads the header, and consume moves start_ past what was taken. An unfinished
 * message stays in the buffer and is looked at again on a later call.
 */
#include "lsp/message_reader.h"

#include <charconv>

namespace zf::lsp {

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The body length a header gives, or a problem.
std::optional<std::size_t> contentLength(std::string_view header, std::string& problem)
{
    // The last line has no CRLF of its own: at then lands past the end and the loop stops. If
    // Content-Length is repeated, the last one counts.
    std::optional<std::size_t> length;
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find("\r\n", at);
        if (end == std::string_view::npos)
            end = header.size();
        const std::string_view line = header.substr(at, end - at);
        at = end + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            problem = "a header line without ':'";
            return std::nullopt;
        }
        if (!sameLetters(trimmed(line.substr(0, colon)), "Content-Length"))
            continue; // Content-Type and whatever else may come
        const std::string_view digits = trimmed(line.substr(colon + 1));
        std::size_t value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole value must be digits: "12x" stops early, "-1" and an overflowing number fail
        // in from_chars, and an empty value is refused too.
        if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size()) {
            problem = "Content-Length is not a number";
            return std::nullopt;
        }
        if (value > maxBodyBytes) {
            problem = "Content-Length is larger than " + std::to_string(maxBodyBytes >> 20) + " MiB";
            return std::nullopt;
        }
        length = value;
    }
    if (!length)
        problem = "the header has no Content-Length";
    return length;
}

} // namespace

void MessageReader::consume(std::size_t bytes)
{
    start_ += bytes;
    // Keep the buffer from holding what was read long ago.
    if (start_ > (1u << 16) && start_ * 2 > buffer_.size()) {
        // With 70000 of 100000 bytes taken, the other 30000 move down; with 70000 of 200000
        // nothing moves yet. A move thus copies fewer bytes than were taken, which keeps its cost
        // in proportion.
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

std::optional<Frame> MessageReader::next()
{
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    const std::size_t headerEnd = rest.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        if (rest.size() <= maxHeaderBytes)
            return std::nullopt;
        // No header is this long: skip to the last bytes, which may start the next one.
        consume(rest.size() - 3);
        return Frame{{}, "a header longer than " + std::to_string(maxHeaderBytes) + " bytes"};
    }
    if (headerEnd > maxHeaderBytes) {
        consume(headerEnd + 4);
        return Frame{{}, "a header longer than " + std::to_string(maxHeaderBytes) + " bytes"};
    }
    Frame frame;
    const std::optional<std::size_t> length = contentLength(rest.substr(0, headerEnd), frame.problem);
    if (!length) {
        consume(headerEnd + 4);
        return frame;
    }
    // The separator was found, so the subtraction cannot go below zero. Nothing is consumed while
    // the body is incomplete.
    if (rest.size() - headerEnd - 4 < *length)
        return std::nullopt;
    // Copied before consume, which may shift the buffer and leave rest looking at other bytes.
    frame.body = std::string(rest.substr(headerEnd + 4, *length));
    consume(headerEnd + 4 + *length);
    return frame;
}

} // namespace zf::lsp
