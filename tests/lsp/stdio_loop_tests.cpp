// The server on a pipe, framed as an editor frames it.

#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lsp/stdio_loop.h"

namespace zf::lsp {
namespace {

// The length counts the bytes of the body alone, without the header or the blank line.
std::string framed(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

// Writes `input` into a pipe, closes it, and serves what comes out of it.
int serveInput(const std::string& input, std::string& output)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // Nothing reads the pipe yet, so the whole input has to fit in its buffer; a larger one would
    // block here.
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // Closing the writing end lets the reader see the end of the input. Left open, a server that
    // gets no exit message would wait for ever.
    close(fds[1]);
    std::ostringstream out;
    LanguageServer server;
    const int status = serve(fds[0], out, server);
    close(fds[0]);
    output = out.str();
    return status;
}

// A header with a bad length sits between two good messages: it gets an error with a null id, and
// the message after it is still read. The status is 0 because shutdown came before exit.
TEST(StdioLoopTest, AnswersInOrderAndEndsWithExit)
{
    std::string output;
    const int status = serveInput(framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
                                      "Content-Length: x\r\n\r\n" + framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
                                      framed(R"({"jsonrpc":"2.0","method":"exit"})") +
                                      framed(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})"),
                                  output);
    EXPECT_EQ(status, 0);
    // The texts searched for have their keys in alphabetical order, which is how nlohmann::json
    // writes an object by default.
    const std::size_t init = output.find(R"("id":1,"jsonrpc":"2.0","result":{"capabilities")");
    const std::size_t bad = output.find(R"({"error":{"code":-32700,"message":"unreadable message header: Content-Length is not a number"},"id":null)");
    const std::size_t shut = output.find(R"({"id":2,"jsonrpc":"2.0","result":null})");
    ASSERT_NE(init, std::string::npos) << output;
    ASSERT_NE(bad, std::string::npos) << output;
    ASSERT_NE(shut, std::string::npos) << output;
    EXPECT_LT(init, bad);
    EXPECT_LT(bad, shut);
    // Nothing is answered after exit.
    EXPECT_EQ(output.find(R"("id":3)"), std::string::npos);
    // Every message is framed with its exact length.
    const std::size_t header = output.rfind("Content-Length: ", shut);
    EXPECT_EQ(output.substr(header, shut - header),
              "Content-Length: " + std::to_string(output.size() - shut) + "\r\n\r\n");
}

// The request is still answered, but the input ends with no exit message, and the status is 1.
TEST(StdioLoopTest, InputEndingWithoutExitFails)
{
    std::string output;
    EXPECT_EQ(serveInput(framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"), output), 1);
    EXPECT_NE(output.find(R"("id":1)"), std::string::npos);
}

} // namespace
} // namespace zf::lsp
