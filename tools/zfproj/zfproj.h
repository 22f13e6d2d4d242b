#pragma once
// zfproj: compiles, decompiles, checks and inspects zentrofalk projects.

#include <ostream>
#include <string>
#include <vector>

namespace zf::zfproj {

// Runs one command line (without the program name); answers the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zf::zfproj
