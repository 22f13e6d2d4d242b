/*
 * Speaks JSON-RPC with an editor: message bodies come in, the texts to send back go out. receive
 * collects the cancellations of a batch, then gives each body to handle, which checks its form and
 * the initialize/shutdown state before it calls State::notify or State::request. Notifications
 * change documents in the workspace and mark them dirty; requests read the workspace.
 * publishDiagnostics, called after a batch, turns the dirty set into notifications. Errors travel
 * as exceptions: handle makes error answers of them for requests and drops them for notifications.
 */
#include "lsp/language_server.h"

#include <algorithm>

#include "lsp/diagnostics.h"
#include "lsp/file_uri.h"
#include "lsp/protocol.h"
#include "lsp/requests.h"
#include "lsp/utf16_columns.h"
#include "lsp/workspace.h"

namespace zf::lsp {

namespace {

// Indent -1 keeps the text on one line. The replace handler turns invalid UTF-8, which a source
// may hold, into the replacement character; the default handler would throw and the answer would
// be lost.
std::string text(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string answer(const Json& id, Json result)
{
    return text({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

std::string failure(const Json& id, int code, const std::string& message)
{
    return text({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

std::string notification(const std::string& method, Json params)
{
    return text({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

Json capabilities()
{
    return {{"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"hoverProvider", true},
            {"completionProvider", {{"triggerCharacters", {"@", "\""}}}},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"renameProvider", {{"prepareProvider", true}}},
            {"documentSymbolProvider", true},
            {"foldingRangeProvider", true},
            {"documentFormattingProvider", true}};
}

// Throws for a URI of another scheme, such as untitled:. handle then answers a request with
// invalidParams and drops a notification, so such a document is not put into the workspace.
std::string pathParam(const Json& params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const std::optional<std::string> path = pathOfUri(uri);
    if (!path)
        throw RequestError(error_code::invalidParams, "not a file: URI: " + uri);
    return *path;
}

// Applies one of didChange's changes: the whole text, or a range of it replaced.
void applyChange(std::string& document, const Json& change)
{
    const std::string& replacement = change.at("text").get_ref<const std::string&>();
    if (!change.contains("range")) {
        document = replacement;
        return;
    }
    const auto offset = [&](const Json& at) {
        const int line = at.at("line").get<int>();
        const int character = at.at("character").get<int>();
        if (line < 0 || character < 0)
            throw RequestError(error_code::invalidParams, "a negative position");
        std::size_t start = 0;
        for (int n = 0; n < line; ++n) {
            const std::size_t end = document.find('\n', start);
            if (end == std::string::npos)
                return document.size();
            start = end + 1;
        }
        const std::size_t end = std::min(document.find('\n', start), document.size());
        return start + static_cast<std::size_t>(byteColumn(std::string_view(document).substr(start, end - start), character));
    };
    const std::size_t from = offset(change.at("range").at("start"));
    // An end before the start counts as an empty range: the text is inserted at the start, and to
    // - from cannot wrap around.
    const std::size_t to = std::max(from, offset(change.at("range").at("end")));
    document.replace(from, to - from, replacement);
}

} // namespace

struct LanguageServer::State {
    explicit State(SourceReader disk) : workspace(std::move(disk)) {}

    Workspace workspace;
    std::set<std::string> dirty;                      // documents changed since diagnostics were sent
    // Kept per project because a piece included by two projects can have problems from both, and
    // compiling one again must not lose the other's.
    std::map<std::string, std::map<std::string, Json>> shown; // file -> project (or itself) -> diagnostics
    std::map<std::string, std::set<std::string>> reported;    // project -> files it reported on

    // Finds a position in both the document and the index. The protocol counts from 0, the index
    // from 1: character 4 of an all-ASCII line is byte 4 and, with no shift, column 5.
    Cursor cursor(const Json& params)
    {
        Cursor c;
        c.path = pathParam(params);
        const int line = params.at("position").at("line").get<int>();
        const int character = params.at("position").at("character").get<int>();
        if (line < 0 || character < 0)
            throw RequestError(error_code::invalidParams, "a negative position");
        const ProjectIndex* index = &workspace.index(workspace.contextOf(c.path));
        c.file = index->fileIndex(c.path);
        // The file may be missing from the index of its context; it is then indexed as a project
        // of its own, where it is file 0.
        if (c.file < 0) {
            index = &workspace.index(c.path);
            c.file = 0;
        }
        c.index = index;
        c.line = line + 1;
        c.text = std::string(lineOf(workspace.text(c.path), c.line));
        c.byte = byteColumn(c.text, character);
        c.lineIndex = index->lineAt(c.file, c.line);
        // A line without an expanded counterpart has no shift. Otherwise the index's shift is
        // added, so that column can be matched against the index's token columns.
        const int expanded = index->expandedLine(c.file, c.line);
        c.shift = expanded > 0 ? index->shiftAt(expanded) : 0;
        c.column = c.byte + 1 + c.shift;
        return c;
    }

    Json request(const std::string& method, const Json& params)
    {
        if (method == "textDocument/hover")
            return hover(cursor(params));
        if (method == "textDocument/completion")
            return completion(cursor(params));
        if (method == "textDocument/definition")
            return definition(cursor(params));
        if (method == "textDocument/references")
            return references(cursor(params), params.contains("context") &&
                                                  params["context"].value("includeDeclaration", false));
        if (method == "textDocument/prepareRename")
            return prepareRename(cursor(params));
        if (method == "textDocument/rename")
            return rename(cursor(params), params.at("newName").get<std::string>());
        if (method == "textDocument/documentSymbol") {
            const std::string path = pathParam(params);
            const ProjectIndex* index = &workspace.index(workspace.contextOf(path));
            int file = index->fileIndex(path);
            if (file < 0) {
                index = &workspace.index(path);
                file = 0;
            }
            return documentSymbols(*index, file);
        }
        if (method == "textDocument/foldingRange")
            return foldingRanges(workspace.text(pathParam(params)));
        if (method == "textDocument/formatting")
            return formatting(workspace.text(pathParam(params)));
        throw RequestError(error_code::methodNotFound, "no method " + method);
    }

    void notify(const std::string& method, const Json& params)
    {
        if (method == "textDocument/didOpen") {
            const std::string path = pathParam(params);
            workspace.open(path, params.at("textDocument").at("text").get<std::string>(), 0);
            dirty.insert(path);
        } else if (method == "textDocument/didChange") {
            const std::string path = pathParam(params);
            const std::string* open = workspace.openText(path);
            // The changes are applied to a copy, in order, since the positions of each count in
            // the text the one before left. If one throws, workspace.change is not reached and the
            // document stays as it was.
            std::string document = open ? *open : workspace.text(path);
            for (const Json& change : params.at("contentChanges"))
                applyChange(document, change);
            workspace.change(path, std::move(document), 0);
            dirty.insert(path);
        } else if (method == "textDocument/didClose") {
            const std::string path = pathParam(params);
            workspace.close(path);
            // Closing can change the text too: the file is now read from the disk, without the
            // editor's unsaved edits.
            dirty.insert(path);
        }
        // Anything else ($/setTrace, didSave, workspace/didChangeConfiguration ...) needs nothing.
    }

    void initialize(const Json& params)
    {
        // Falls back from workspaceFolders to rootUri to rootPath, each used when those before it
        // gave no folder: a list of nothing but non-file URIs still leads to rootUri. The contains
        // tests are needed because operator[] on a const Json must not be given a missing key.
        std::vector<std::string> folders;
        if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array())
            for (const Json& folder : params["workspaceFolders"])
                if (folder.is_object() && folder.contains("uri") && folder["uri"].is_string())
                    if (const std::optional<std::string> path = pathOfUri(folder["uri"].get<std::string>()))
                        folders.push_back(*path);
        if (folders.empty() && params.contains("rootUri") && params["rootUri"].is_string())
            if (const std::optional<std::string> path = pathOfUri(params["rootUri"].get<std::string>()))
                folders.push_back(*path);
        if (folders.empty() && params.contains("rootPath") && params["rootPath"].is_string())
            folders.push_back(params["rootPath"].get<std::string>());
        for (const std::string& folder : folders)
            workspace.scanFolder(folder);
    }

    // Sends one file's diagnostics: those of every project it is part of, each once.
    void show(const std::string& file, std::vector<std::string>& out)
    {
        // An empty list is sent as well: publishing replaces what the editor shows for the file,
        // so this is how old problems disappear.
        Json all = Json::array();
        for (const auto& [project, list] : shown[file])
            for (const Json& d : list)
                if (std::find(all.begin(), all.end(), d) == all.end())
                    all.push_back(d);
        out.push_back(notification("textDocument/publishDiagnostics", {{"uri", uriOfPath(file)}, {"diagnostics", all}}));
    }

    void publish(std::vector<std::string>& out)
    {
        // Sets, so that a project with several changed files is compiled once and a file reported
        // by several projects is sent once.
        std::set<std::string> projects;
        std::set<std::string> changed;
        for (const std::string& path : dirty) {
            const std::vector<std::string> of = workspace.projectsOf(path);
            if (!of.empty()) {
                projects.insert(of.begin(), of.end());
                continue;
            }
            // A piece nothing includes: its syntax alone.
            shown[path] = {{path, syntaxDiagnostics(workspace.text(path))}};
            changed.insert(path);
        }
        dirty.clear();
        for (const std::string& project : projects) {
            std::map<std::string, Json> found = projectDiagnostics(project, workspace);
            // If the project reported on files A and B and now finds problems for A alone, its
            // entry for B is erased and B is sent again with what other projects still say,
            // perhaps nothing.
            for (const std::string& file : reported[project])
                if (!found.count(file)) {
                    shown[file].erase(project);
                    changed.insert(file);
                }
            reported[project].clear();
            for (auto& [file, list] : found) {
                shown[file].erase(file); // no longer a piece alone
                // When the file is the project itself both keys are equal, so the erase has to
                // come first or it would remove this new list.
                shown[file][project] = std::move(list);
                reported[project].insert(file);
                changed.insert(file);
            }
        }
        for (const std::string& file : changed)
            show(file, out);
    }
};

LanguageServer::LanguageServer(SourceReader disk) : state_(std::make_unique<State>(std::move(disk))) {}

// Defined here, where State is complete: unique_ptr cannot delete a type that is only declared, as
// in the header.
LanguageServer::~LanguageServer() = default;

std::vector<std::string> LanguageServer::unreadable(const std::string& problem)
{
    return {failure(nullptr, error_code::parseError, "unreadable message header: " + problem)};
}

std::vector<std::string> LanguageServer::receive(const std::vector<std::string>& bodies)
{
    // Cancellations first, so that a request cancelled in the same batch is not worked on.
    std::set<std::string> cancelled;
    // Ids are compared as dumped JSON, so the number 5 and the string "5" stay apart. A
    // cancellation in a later batch than its request comes after the answer and has no effect.
    for (const std::string& body : bodies) {
        const Json message = Json::parse(body, nullptr, false);
        if (message.is_object() && message.value("method", Json()) == "$/cancelRequest" && message.contains("params") &&
            message["params"].is_object() && message["params"].contains("id"))
            cancelled.insert(message["params"]["id"].dump());
    }
    std::vector<std::string> out;
    for (const std::string& body : bodies)
        if (!finished_)
            handle(body, cancelled, out);
    return out;
}

void LanguageServer::handle(const std::string& body, const std::set<std::string>& cancelled,
                            std::vector<std::string>& out)
{
    const Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        out.push_back(failure(nullptr, error_code::parseError, "the message is not JSON"));
        return;
    }
    const bool hasId = message.is_object() && message.contains("id");
    // Only an integer or a string is kept as the id. Anything else, such as 1.5, becomes null
    // here, which makes the test below reject the message and answer it with a null id.
    const Json id = hasId && (message["id"].is_number_integer() || message["id"].is_string()) ? message["id"] : Json();
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string() ||
        (hasId && id.is_null()) || (message.contains("params") && !message["params"].is_structured())) {
        // An answer to a request of ours would have no method; the server sends none.
        if (!(message.is_object() && hasId && !message.contains("method") &&
              (message.contains("result") || message.contains("error"))))
            out.push_back(failure(id, error_code::invalidRequest, "not a JSON-RPC request or notification"));
        return;
    }
    const std::string method = message["method"].get<std::string>();
    const Json params = message.value("params", Json::object());
    if (!hasId) {
        // exit is obeyed in any state, even before initialize; exitStatus then tells whether
        // shutdown came first. Other notifications count only between initialize and shutdown.
        if (method == "exit") {
            finished_ = true;
        } else if (initialized_ && !shutDown_) {
            try {
                state_->notify(method, params);
            } catch (const std::exception&) {
                // A notification has no answer: a malformed one is dropped.
            }
        }
        return;
    }
    // Tested before the method is looked at, so a cancelled initialize or shutdown leaves the
    // state unchanged.
    if (cancelled.count(id.dump())) {
        out.push_back(failure(id, error_code::requestCancelled, "cancelled"));
        return;
    }
    try {
        if (method == "initialize") {
            if (initialized_)
                throw RequestError(error_code::invalidRequest, "initialize was sent already");
            state_->initialize(params);
            // Set only after the folders are scanned: if that throws, the client gets an error and
            // can send initialize again.
            initialized_ = true;
            out.push_back(answer(id, {{"capabilities", capabilities()},
                                      {"serverInfo", {{"name", "zfproj lsp"}}}}));
        } else if (!initialized_) {
            throw RequestError(error_code::serverNotInitialized, "initialize comes first");
        } else if (shutDown_) {
            throw RequestError(error_code::invalidRequest, "the server is shut down");
        } else if (method == "shutdown") {
            shutDown_ = true;
            out.push_back(answer(id, nullptr));
        } else {
            out.push_back(answer(id, state_->request(method, params)));
        }
    } catch (const RequestError& e) {
        out.push_back(failure(id, e.code, e.what()));
    } catch (const Json::exception& e) {
        // What at() and get() throw on a missing or mistyped parameter ends here. Json::exception
        // is a std::exception too, so this handler must stand before the general one.
        out.push_back(failure(id, error_code::invalidParams, std::string("invalid params: ") + e.what()));
    } catch (const std::exception& e) {
        out.push_back(failure(id, error_code::internalError, e.what()));
    }
}

std::vector<std::string> LanguageServer::publishDiagnostics()
{
    std::vector<std::string> out;
    try {
        state_->publish(out);
    } catch (const std::exception& e) {
        out.push_back(notification("window/logMessage", {{"type", 1}, {"message", e.what()}}));
    }
    return out;
}

} // namespace zf::lsp
