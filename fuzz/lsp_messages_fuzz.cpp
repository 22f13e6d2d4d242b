// libFuzzer target: any bytes on the language server's input are read as framed messages and
// answered (errors included) without a crash; every answer is JSON. The server is initialized
// first, so that requests reach the handlers; it reads no file but the documents it is sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lsp/language_server.h"
#include "lsp/message_reader.h"

namespace {

void expectJson(const std::vector<std::string>& messages)
{
    for (const std::string& m : messages)
        if (nlohmann::json::parse(m, nullptr, false).is_discarded())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zf::lsp::LanguageServer server([](const std::string&, std::string& error) -> std::optional<std::string> {
        error = "not read while fuzzing";
        return std::nullopt;
    });
    expectJson(server.receive(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"));
    zf::lsp::MessageReader reader;
    // Fed in two pieces, so that a message split between reads is read too.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::string_view piece : {bytes.substr(0, size / 2), bytes.substr(size / 2)}) {
        reader.feed(piece);
        std::vector<std::string> bodies;
        while (std::optional<zf::lsp::Frame> frame = reader.next()) {
            if (frame->problem.empty())
                bodies.push_back(frame->body);
            else
                expectJson(server.unreadable(frame->problem));
        }
        expectJson(server.receive(bodies));
        expectJson(server.publishDiagnostics());
    }
    return 0;
}
