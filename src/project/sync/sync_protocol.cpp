/*
 * Encodes and decodes the messages exchanged with a sync editor, with integers in big-endian
 * order. EditorStreamReader takes bytes in whatever pieces they arrive: feed() buffers them and
 * checks the greeting, and next() or take() hands out the commands that are complete. The first
 * violation marks the stream as broken, after which feed() throws the same reason again and next()
 * returns nothing.
 */
#include "project/sync/sync_protocol.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zf::sync {

namespace {

// Bytes of each command the editor sends, the command byte included; 0 for those it never sends.
constexpr std::array<std::size_t, 6> editorCommandBytes = {14, 9, 0, 5, 2, 1};

} // namespace

void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // The most significant byte goes first: 0x01020304 becomes 01 02 03 04. The shift is signed so
    // that the loop can end below zero.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t readBig32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // The caller must make sure that four bytes are there from `at`. Each byte is widened first,
    // because it would otherwise be shifted as a signed int.
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
}

void EditorStreamReader::refuse(const std::string& why)
{
    // The reason is stored before throwing, as a non-empty broken_ is what marks the stream as
    // unusable.
    broken_ = why;
    pending_.clear();
    readAt_ = 0;
    throw ProtocolError(why);
}

void EditorStreamReader::feed(std::span<const std::uint8_t> bytes)
{
    if (!broken_.empty())
        throw ProtocolError(broken_);
    // What has been read goes in one move, not one move a command.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(readAt_));
    readAt_ = 0;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (greeted_)
        return;
    // Compares as much of the greeting as has arrived, so a wrong peer is refused at its first
    // wrong byte and a split greeting simply waits for more. Bytes after the greeting stay
    // buffered as commands.
    const std::size_t n = std::min(pending_.size(), editorGreeting.size());
    if (std::string_view(reinterpret_cast<const char*>(pending_.data()), n) != editorGreeting.substr(0, n))
        refuse("the peer is not a sync editor: it did not answer \"" + std::string(editorGreeting) + "\"");
    if (n == editorGreeting.size()) {
        greeted_ = true;
        readAt_ = n;
    }
}

std::optional<EditorCommand> EditorStreamReader::next()
{
    if (!greeted_ || !broken_.empty() || readAt_ == pending_.size())
        return std::nullopt;
    const std::uint8_t code = pending_[readAt_];
    if (code >= editorCommandBytes.size() || editorCommandBytes[code] == 0)
        refuse("unknown command byte " + std::to_string(code) + " from the editor");
    const std::size_t size = editorCommandBytes[code];
    // An incomplete command leaves readAt_ alone, so it is looked at again from its first byte
    // after the next feed().
    if (unread() < size)
        return std::nullopt;
    EditorCommand c;
    try {
        c = parse(std::span(pending_).subspan(readAt_, size));
    } catch (const ProtocolError& e) {
        // parse() is const and cannot mark the stream, so its error is passed on through refuse().
        refuse(e.what());
    }
    readAt_ += size;
    return c;
}

// Empties the buffer of whole commands; a partial one at the end stays for later.
std::vector<EditorCommand> EditorStreamReader::take()
{
    std::vector<EditorCommand> out;
    while (std::optional<EditorCommand> c = next())
        out.push_back(*c);
    return out;
}

// One whole command, its size already checked against the size table.
EditorCommand EditorStreamReader::parse(std::span<const std::uint8_t> bytes) const
{
    EditorCommand c;
    c.command = static_cast<Command>(bytes[0]);
    if (c.command == Command::SetKey || c.command == Command::DeleteKey) {
        c.track = readBig32(bytes, 1);
        c.key.row = readBig32(bytes, 5);
        // Track indexes run from 0 to trackCount_ - 1, whereas maxRow itself is still a valid row.
        if (c.track >= trackCount_)
            throw ProtocolError("the editor named track " + std::to_string(c.track) + " of " +
                                std::to_string(trackCount_));
        if (c.key.row > maxRow)
            throw ProtocolError("the editor sent row " + std::to_string(c.key.row) + ", past the last row");
    }
    if (c.command == Command::SetKey) {
        // The value travels as the float's bit pattern, so 0x3F800000 is 1.0. Any pattern can
        // arrive, hence the check for infinities and NaN below.
        c.key.value = std::bit_cast<float>(readBig32(bytes, 9));
        const auto kind = interpolationFromByte(bytes[13]);
        if (!std::isfinite(c.key.value))
            throw ProtocolError("the editor sent a key value that is not a finite number");
        if (!kind)
            throw ProtocolError("the editor sent interpolation " + std::to_string(bytes[13]));
        c.key.kind = *kind;
    } else if (c.command == Command::SetRow) {
        c.row = readBig32(bytes, 1);
    } else if (c.command == Command::Pause) {
        c.paused = bytes[1] != 0;
    }
    return c;
}

std::vector<std::uint8_t> getTrackMessage(std::string_view name)
{
    std::vector<std::uint8_t> out{std::uint8_t(Command::GetTrack)};
    // The length counts bytes and no terminator follows: "cam" makes a message of 1 + 4 + 3 = 8
    // bytes.
    appendBig32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

std::vector<std::uint8_t> setRowMessage(std::uint32_t row)
{
    std::vector<std::uint8_t> out{std::uint8_t(Command::SetRow)};
    appendBig32(out, row);
    return out;
}

std::vector<std::uint8_t> setKeyMessage(std::uint32_t track, const Key& key)
{
    // The fields land at offsets 1, 5, 9 and 13, where parse() looks for them.
    std::vector<std::uint8_t> out{std::uint8_t(Command::SetKey)};
    appendBig32(out, track);
    appendBig32(out, key.row);
    appendBig32(out, std::bit_cast<std::uint32_t>(key.value));
    out.push_back(static_cast<std::uint8_t>(key.kind));
    return out;
}

std::vector<std::uint8_t> deleteKeyMessage(std::uint32_t track, std::uint32_t row)
{
    std::vector<std::uint8_t> out{std::uint8_t(Command::DeleteKey)};
    appendBig32(out, track);
    appendBig32(out, row);
    return out;
}

std::vector<std::uint8_t> pauseMessage(bool paused) { return {std::uint8_t(Command::Pause), std::uint8_t(paused)}; }

std::vector<std::uint8_t> saveTracksMessage() { return {std::uint8_t(Command::SaveTracks)}; }

} // namespace zf::sync
