#pragma once
// file:// URIs, as the protocol names documents, and the paths they stand for.

#include <optional>
#include <string>
#include <string_view>

namespace zf::lsp {

// The absolute path of a file: URI (percent escapes undone), or nothing for any other URI.
std::optional<std::string> pathOfUri(std::string_view uri);

// The file: URI of an absolute path, escaping what a URI path cannot hold.
std::string uriOfPath(std::string_view path);

} // namespace zf::lsp
