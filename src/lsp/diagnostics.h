#pragma once
// The problems the editor shows as the author types: the same compiler and checks as
// `zfproj check` (project_check.h), run on the documents as they are in the editor, each
// problem marked over the token it names.

#include <map>
#include <string>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/workspace.h"

namespace zf::lsp {

// Every file the project reads (itself first), each with its diagnostics: an array of the
// protocol's Diagnostic, maybe empty.
std::map<std::string, Json> projectDiagnostics(const std::string& project, Workspace& workspace);

// A piece of a project that no project includes: what its lines fail to read, alone.
Json syntaxDiagnostics(std::string_view text);

// The range a problem at byte column `column` (from 1; 0 for the whole line) of line `line`
// covers: the token there.
Json problemRange(std::string_view lineText, int line, int column);

} // namespace zf::lsp
