#pragma once
// The language server for project sources: JSON-RPC messages in, answers and notifications
// out, each as the JSON text of one message (the framing is message_reader.h's and the
// caller's). It never writes a file: documents the editor has open are read as the editor
// holds them, every other file from the disk.
//
// Messages are taken in batches, as many as have arrived: a request cancelled by a
// `$/cancelRequest` in the same batch is answered as cancelled without being worked on, and
// the sources changed by a batch are compiled once, after it (publishDiagnostics), however many
// changes it held.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/source_includes.h"

namespace zf::lsp {

class LanguageServer {
public:
    explicit LanguageServer(SourceReader disk = fileSystemReader());
    ~LanguageServer();
    LanguageServer(const LanguageServer&) = delete;
    LanguageServer& operator=(const LanguageServer&) = delete;

    // Message bodies in the order they came; what to send back.
    std::vector<std::string> receive(const std::vector<std::string>& bodies);
    std::vector<std::string> receive(std::string_view body) { return receive(std::vector<std::string>{std::string(body)}); }
    // A message whose header could not be read: answered with the protocol's parse error.
    std::vector<std::string> unreadable(const std::string& problem);
    // The diagnostics of every source the documents changed since the last call touch.
    std::vector<std::string> publishDiagnostics();

    // After `exit`: the server is done, with this exit status (0 when shut down first).
    bool finished() const { return finished_; }
    int exitStatus() const { return shutDown_ ? 0 : 1; }

private:
    struct State;
    void handle(const std::string& body, const std::set<std::string>& cancelled, std::vector<std::string>& out);

    std::unique_ptr<State> state_;
    bool initialized_ = false;
    bool shutDown_ = false;
    bool finished_ = false;
};

} // namespace zf::lsp
