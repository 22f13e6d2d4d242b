// libFuzzer target: the bytes a sync editor sends, read in pieces as the network might deliver
// them. The reader either hands out commands it checked or refuses the stream with a
// ProtocolError; a command naming a track past the tracks, a crash or another exception is a
// bug. The first byte is the number of tracks asked for, the second the size of the pieces
// and how many commands are taken after each (some wait unread while more bytes come, as a
// poll with its time spent leaves them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "project/sync/sync_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t tracks = data[0];
    const std::size_t piece = std::size_t(data[1] & 31) + 1;
    const std::size_t takeEach = std::size_t(data[1] >> 5) + 1;
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    zf::sync::EditorStreamReader reader(tracks);
    const auto check = [&](const zf::sync::EditorCommand& c) {
        const bool namesTrack = c.command == zf::sync::Command::SetKey || c.command == zf::sync::Command::DeleteKey;
        if ((namesTrack && c.track >= tracks) || c.key.row > zf::sync::maxRow)
            std::abort();
    };
    try {
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.feed(stream.subspan(at, std::min(piece, stream.size() - at)));
            for (std::size_t i = 0; i < takeEach; ++i)
                if (const auto c = reader.next())
                    check(*c);
        }
        for (const zf::sync::EditorCommand& c : reader.take())
            check(c);
        // Every byte after the greeting is a whole command read, or the start of one.
        if (reader.unread() >= 14)
            std::abort();
    } catch (const zf::sync::ProtocolError&) {
    }
    return 0;
}
