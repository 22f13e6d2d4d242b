// lsp: the language server for project sources, on standard input and output.

#include <unistd.h>

#include "lsp/language_server.h"
#include "lsp/stdio_loop.h"
#include "verbs.h"

namespace zf::zfproj {

int runLsp(const Arguments&, Io& io)
{
    lsp::LanguageServer server;
    return lsp::serve(STDIN_FILENO, io.out, server);
}

} // namespace zf::zfproj
