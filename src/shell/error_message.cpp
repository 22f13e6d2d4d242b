/*
 * Hands the message to fprintf as an argument, so percent signs print unchanged.
 */
#include "shell/error_message.h"

#include <cstdio>

#include "graph/printable_text.h"

namespace zf {

void printError(const std::string& message)
{
    std::fprintf(stderr, "zentrofalk: %s\n", printableText(message).c_str());
}

} // namespace zf
