/*
 * Runs a language server in the test's own process, with a map in place of the disk. Messages go
 * in as JSON values or raw text, are handed to the server as strings, and what it returns is
 * parsed back into JSON. A test calls initialize() first, then open() for its documents, then
 * sends requests and picks replies out with answer() or published(). The server reads files
 * through a callback into the session's map.
 */
#pragma once
// A language server over files held in memory, and what it sends back, as JSON.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/language_server.h"

namespace zf::lsp::test {

using Json = nlohmann::json;

class ServerSession {
public:
    // The callback keeps `this`, so the session must stay where it was built: a copied or moved
    // server would still read the first session's files.
    explicit ServerSession(std::map<std::string, std::string> files)
        : files_(std::move(files)),
          server_([this](const std::string& path, std::string& error) -> std::optional<std::string> {
              const auto it = files_.find(path);
              if (it != files_.end())
                  return it->second;
              error = "No such file or directory";
              return std::nullopt;
          })
    {
    }

    // Hands all the messages over in one call, so the server sees them together; send() makes a
    // batch of one.
    std::vector<Json> sendBatch(const std::vector<Json>& messages)
    {
        std::vector<std::string> bodies;
        for (const Json& m : messages)
            bodies.push_back(m.dump());
        return parsed(server_.receive(bodies));
    }
    std::vector<Json> send(const Json& message) { return sendBatch(std::vector<Json>{message}); }
    // Takes the body as it is, so a test can send text that is not valid JSON.
    std::vector<Json> sendText(const std::string& body) { return parsed(server_.receive(body)); }
    std::vector<Json> diagnostics() { return parsed(server_.publishDiagnostics()); }

    void initialize()
    {
        send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}});
        send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", Json::object()}});
    }
    // Opens a document with its text as the files hold it, or `text`.
    void open(const std::string& path, const std::string* text = nullptr)
    {
        // Passing `text` leaves files_ as it was, so the open document can differ from the stored
        // file.
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params",
               {{"textDocument",
                 {{"uri", "file://" + path}, {"languageId", "zfp"}, {"version", 1}, {"text", text ? *text : files_[path]}}}}}});
    }
    // The answer to request `id` among the messages, or null.
    static Json answer(const std::vector<Json>& messages, int id)
    {
        // The first match wins, so ids should not be reused within one list of messages.
        for (const Json& m : messages)
            if (m.contains("id") && m["id"] == id)
                return m;
        return nullptr;
    }
    // The diagnostics published for `path` among the messages (the last ones), or null.
    static Json published(const std::vector<Json>& messages, const std::string& path)
    {
        // Stays null if nothing was published for the path, which differs from an empty array,
        // published when there are no diagnostics.
        Json found;
        for (const Json& m : messages)
            if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == "file://" + path)
                found = m["params"]["diagnostics"];
        return found;
    }

    LanguageServer& server() { return server_; }

private:
    static std::vector<Json> parsed(const std::vector<std::string>& texts)
    {
        std::vector<Json> out;
        for (const std::string& t : texts)
            out.push_back(Json::parse(t));
        return out;
    }

    // Declared before server_ so that it is built first and destroyed last, as the server's
    // callback reads it.
    std::map<std::string, std::string> files_;
    LanguageServer server_;
};

} // namespace zf::lsp::test
