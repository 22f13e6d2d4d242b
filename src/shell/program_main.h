#pragma once
// What both programs do around their run: the command line read (a mistake, --help and
// --version answered here), the fonts a release bundles, GL debugging switched on, the run,
// then GL debugging's summary.

#include <functional>

#include "shell/command_line.h"

namespace zf {

// `versionLine` is what --version prints; `run` answers the exit status.
int programMain(int argc, char** argv, Program program, const char* versionLine,
                const std::function<int(CommandLine&)>& run);

} // namespace zf
