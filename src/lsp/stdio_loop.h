#pragma once
// The server on a pair of streams, as `zfproj lsp` runs it on standard input and output:
// reads what has arrived, answers it as one batch, and sends diagnostics whenever no further
// message is waiting, so that a burst of typing is compiled once.

#include <ostream>

#include "lsp/language_server.h"

namespace zf::lsp {

// Serves until `exit` (answering its exit status: 0 after shutdown, 1 otherwise) or until the
// input ends (1).
int serve(int inputFd, std::ostream& output, LanguageServer& server);

} // namespace zf::lsp
