#pragma once
// The bytes a demo and a sync editor exchange over TCP (the editor listens, the demo
// connects): a greeting each way, then commands of one byte followed by a fixed payload, with
// integers and float bits big-endian. The reader here takes the editor's side of the stream
// in whatever pieces the network delivers and refuses anything it cannot trust, since the
// editor is a peer on the network.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "project/sync/sync_track.h"

namespace zf::sync {

inline constexpr std::string_view demoGreeting = "hello, synctracker!";
inline constexpr std::string_view editorGreeting = "hello, demo!";
inline constexpr std::uint16_t defaultPort = 1338;

enum class Command : std::uint8_t { SetKey = 0, DeleteKey = 1, GetTrack = 2, SetRow = 3, Pause = 4, SaveTracks = 5 };

// Rows past this do not fit a saved track's signed row.
inline constexpr std::uint32_t maxRow = 0x7fffffff;

// One command from the editor.
struct EditorCommand {
    Command command = Command::SaveTracks;
    std::uint32_t track = 0; // SetKey, DeleteKey
    Key key;                 // SetKey: the whole key; DeleteKey: its row
    std::uint32_t row = 0;   // SetRow
    bool paused = false;     // Pause
    bool operator==(const EditorCommand&) const = default;
};

struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the editor's side of the stream one command at a time, so that whoever takes the
// commands decides how many to take in a frame; the bytes not yet read wait in the reader.
class EditorStreamReader {
public:
    // Commands may name tracks 0 to trackCount - 1: the tracks this connection asked for.
    explicit EditorStreamReader(std::size_t trackCount) : trackCount_(trackCount) {}

    // Takes the next bytes of the stream. Throws ProtocolError when they cannot be the
    // editor's greeting, or when the stream was refused before.
    void feed(std::span<const std::uint8_t> bytes);
    // The next complete command, or nothing until more bytes come. Throws ProtocolError,
    // saying why, at the first command that cannot be read: an unknown command, a track index
    // out of range, a row past maxRow, an interpolation past the four kinds, a value that is
    // not finite. After that the stream is lost: no command comes out and feed() refuses.
    std::optional<EditorCommand> next();
    // Every complete command, oldest first (next() until it answers nothing).
    std::vector<EditorCommand> take();

    bool greeted() const { return greeted_; }
    // Bytes fed and not yet read as commands.
    std::size_t unread() const { return pending_.size() - readAt_; }

private:
    [[noreturn]] void refuse(const std::string& why);
    EditorCommand parse(std::span<const std::uint8_t> bytes) const;

    std::size_t trackCount_;
    std::vector<std::uint8_t> pending_;
    std::size_t readAt_ = 0; // commands before it are read; dropped from the buffer in bulk
    bool greeted_ = false;
    std::string broken_;
};

// What the demo sends.
std::vector<std::uint8_t> getTrackMessage(std::string_view name);
std::vector<std::uint8_t> setRowMessage(std::uint32_t row);

// What the editor sends (for tools and tests that stand in for one).
std::vector<std::uint8_t> setKeyMessage(std::uint32_t track, const Key& key);
std::vector<std::uint8_t> deleteKeyMessage(std::uint32_t track, std::uint32_t row);
std::vector<std::uint8_t> pauseMessage(bool paused);
std::vector<std::uint8_t> saveTracksMessage();

// Big-endian helpers shared by both sides.
void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t v);
std::uint32_t readBig32(std::span<const std::uint8_t> bytes, std::size_t at);

} // namespace zf::sync
