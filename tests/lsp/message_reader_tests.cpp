/*
 * Checks the reader that cuts a byte stream into messages by their Content-Length. Bytes go in
 * through feed in pieces of whatever size, and next gives a Frame once one is complete and nothing
 * until then. A bad header comes out as a Frame whose problem is set, and reading goes on behind
 * it.
 */
#include <gtest/gtest.h>

#include "lsp/message_reader.h"

namespace zf::lsp {
namespace {

std::vector<Frame> readAll(MessageReader& reader)
{
    std::vector<Frame> out;
    while (std::optional<Frame> frame = reader.next())
        out.push_back(*frame);
    return out;
}

TEST(MessageReaderTest, MessagesComeOutWholeHoweverTheBytesArrive)
{
    // The second header has a lower-case name, no space after the colon and a further line, none
    // of which may matter.
    const std::string stream = "Content-Length: 7\r\n\r\n{\"a\":1}"
                               "content-length:2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[]";
    // Steps of one byte split every line end and number; the full size delivers both messages in
    // one feed.
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        MessageReader reader;
        std::vector<Frame> frames;
        for (std::size_t at = 0; at < stream.size(); at += step) {
            reader.feed(std::string_view(stream).substr(at, step));
            for (const Frame& f : readAll(reader))
                frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 2u) << step;
        EXPECT_EQ(frames[0].body, "{\"a\":1}");
        EXPECT_EQ(frames[1].body, "[]");
        EXPECT_EQ(reader.pending(), 0u);
    }
}

struct BadHeader {
    const char* header;
    const char* problem;
};

class BadHeaderTest : public ::testing::TestWithParam<BadHeader> {};

TEST_P(BadHeaderTest, IsAProblemAndTheNextMessageStillReads)
{
    MessageReader reader;
    reader.feed(GetParam().header);
    reader.feed("Content-Length: 2\r\n\r\n{}");
    const std::vector<Frame> frames = readAll(reader);
    // The bad header is used up to its blank line and has no body, so what follows is read as a
    // new header.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].problem, GetParam().problem);
    EXPECT_EQ(frames[1].body, "{}");
    EXPECT_TRUE(frames[1].problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeaderTest,
    ::testing::Values(BadHeader{"Content-Type: x\r\n\r\n", "the header has no Content-Length"},
                      BadHeader{"Content-Length: 12a\r\n\r\n", "Content-Length is not a number"},
                      BadHeader{"Content-Length: -3\r\n\r\n", "Content-Length is not a number"},
                      BadHeader{"Content-Length: 99999999999\r\n\r\n", "Content-Length is larger than 64 MiB"},
                      BadHeader{"garbage\r\n\r\n", "a header line without ':'"}));

TEST(MessageReaderTest, EndlessHeaderBytesAreDroppedNotKept)
{
    MessageReader reader;
    reader.feed(std::string(maxHeaderBytes + 100, 'x'));
    const std::vector<Frame> frames = readAll(reader);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].problem, "a header longer than 8192 bytes");
    // Three bytes are the longest unfinished start of the "\r\n\r\n" that ends a header.
    EXPECT_LE(reader.pending(), 3u);
}

TEST(MessageReaderTest, ABodyNotYetArrivedWaits)
{
    MessageReader reader;
    reader.feed("Content-Length: 10\r\n\r\n{\"a\":");
    // Five of the ten body bytes are here; they must be kept for the next call.
    EXPECT_FALSE(reader.next());
    reader.feed("true}");
    const std::optional<Frame> frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->body, "{\"a\":true}");
}

} // namespace
} // namespace zf::lsp
