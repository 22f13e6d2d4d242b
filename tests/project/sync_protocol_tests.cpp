/*
 * Pins the byte layout of the messages, then drives EditorStreamReader with streams joined from
 * them. The stream must open with the greeting; after it, bytes fed in pieces come out as whole
 * commands, from take() as a batch or from next() one at a time. The reader is built with the
 * number of tracks, which bounds the track indexes it accepts. Once it has thrown a ProtocolError
 * it yields no commands and refuses further bytes.
 */
#include <gtest/gtest.h>

#include <bit>

#include "project/sync/sync_protocol.h"

namespace zf::sync {
namespace {

using enum Interpolation;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(SyncProtocol, DemoMessagesAreBigEndian)
{
    EXPECT_EQ(getTrackMessage("cam:z"), (std::vector<std::uint8_t>{2, 0, 0, 0, 5, 'c', 'a', 'm', ':', 'z'}));
    EXPECT_EQ(setRowMessage(0x01020304), (std::vector<std::uint8_t>{3, 1, 2, 3, 4}));
    // Track 1, row 2, the bits of 1.5f (0x3FC00000) high byte first, then the kind: 1 + 4 + 4 + 4
    // + 1 = 14 bytes.
    EXPECT_EQ(setKeyMessage(1, {2, 1.5f, Smooth}),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 2, 0x3F, 0xC0, 0x00, 0x00, 2}));
}

TEST(SyncProtocol, ReadsEveryCommandHoweverTheBytesAreSplit)
{
    const std::vector<std::uint8_t> stream =
        join({bytesOf(editorGreeting), pauseMessage(true), setRowMessage(77), setKeyMessage(1, {40, -2.5f, Ramp}),
              deleteKeyMessage(0, 8), saveTracksMessage(), pauseMessage(false)});
    const std::vector<EditorCommand> expected = {
        {Command::Pause, 0, {}, 0, true},
        {Command::SetRow, 0, {}, 77, false},
        {Command::SetKey, 1, {40, -2.5f, Ramp}, 0, false},
        {Command::DeleteKey, 0, {8, 0.0f, Step}, 0, false},
        {Command::SaveTracks, 0, {}, 0, false},
        {Command::Pause, 0, {}, 0, false},
    };
    // One byte at a time cuts every field apart, 3 and 7 move the cuts about, and the last size
    // hands over the whole stream at once.
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(7), stream.size()}) {
        EditorStreamReader reader(2);
        std::vector<EditorCommand> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
            for (const EditorCommand& c : reader.take())
                got.push_back(c);
        }
        EXPECT_TRUE(reader.greeted());
        EXPECT_EQ(got, expected) << "pieces of " << piece;
    }
}

TEST(SyncProtocol, RefusesAStreamItCannotTrust)
{
    const auto greeted = [](std::vector<std::uint8_t> command) { return join({bytesOf(editorGreeting), command}); };
    // The reader below has two tracks, so indexes 0 and 1 are valid and index 2 is the first to be
    // refused.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"a wrong greeting", bytesOf("hello, world"), "not a sync editor"},
        {"an unknown command", greeted({9}), "unknown command byte 9"},
        {"a GET_TRACK from the editor", greeted(getTrackMessage("x")), "unknown command byte 2"},
        {"a track index past the tracks", greeted(setKeyMessage(2, {0, 1.0f, Step})), "track 2 of 2"},
        {"a delete on a track past the tracks", greeted(deleteKeyMessage(7, 0)), "track 7 of 2"},
        {"a row past the last", greeted(setKeyMessage(0, {0x80000000u, 1.0f, Step})), "past the last row"},
        {"an interpolation past the kinds",
         greeted([] { auto m = setKeyMessage(0, {0, 1.0f, Step}); m.back() = 4; return m; }()), "interpolation 4"},
        {"an infinite value", greeted(setKeyMessage(0, {0, std::bit_cast<float>(0x7f800000u), Step})), "finite"},
    };
    for (const Case& c : cases) {
        EditorStreamReader reader(2);
        // Both calls stand in the try block, so a case passes whichever of them throws.
        try {
            reader.feed(c.bytes);
            reader.take();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ProtocolError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_TRUE(reader.take().empty()) << c.what;
        // A broken stream stays broken.
        EXPECT_THROW(reader.feed(saveTracksMessage()), ProtocolError) << c.what;
    }
}

TEST(SyncProtocol, CommandsAreTakenOneAtATimeAndTheRestWaits)
{
    EditorStreamReader reader(1);
    const std::vector<std::uint8_t> stream =
        join({bytesOf(editorGreeting), setRowMessage(1), setRowMessage(2), pauseMessage(true), {0, 0}});
    reader.feed(stream);
    EXPECT_EQ(reader.next()->row, 1u);
    // Still waiting are 5 bytes of the second row message, 2 of the pause and the 2 zeros that
    // begin a key message.
    EXPECT_EQ(reader.unread(), 5u + 2u + 2u);
    EXPECT_EQ(reader.next()->row, 2u);
    // More bytes while some wait unread: nothing is lost or read twice.
    reader.feed(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x40, 0x40, 0, 0, 2});
    EXPECT_TRUE(reader.next()->paused);
    const std::optional<EditorCommand> key = reader.next();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->key, (Key{0, 3.0f, Smooth}));
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.unread(), 0u);
}

// The greeting is recognised in feed() itself: no take() or next() is needed before greeted()
// turns true.
TEST(SyncProtocol, AGreetingCutShortWaitsForTheRest)
{
    EditorStreamReader reader(1);
    reader.feed(bytesOf(editorGreeting.substr(0, 5)));
    EXPECT_FALSE(reader.greeted());
    reader.feed(bytesOf(editorGreeting.substr(5)));
    EXPECT_TRUE(reader.greeted());
}

} // namespace
} // namespace zf::sync
