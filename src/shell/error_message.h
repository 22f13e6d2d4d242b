#pragma once
// Every error of the program reaches the terminal through here: prefixed with the program's
// name, on one line, with the bytes it quotes from files and options made printable.

#include <string>

namespace zf {

void printError(const std::string& message);

} // namespace zf
