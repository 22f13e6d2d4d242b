#pragma once
// Running another program without a shell between (so no name is ever split or expanded):
// the dynamic loader's listing, dpkg's search, tar and gzip for a release.

#include <string>
#include <vector>

namespace zf::zfproj {

struct ProgramOutput {
    std::string text; // what it wrote to stdout
    int status = 0;   // its exit status; -1 when a signal ended it
};

// Runs argv[0] (looked up on PATH) and answers its stdout and status; its stderr is dropped.
// Only a program that cannot start is a ToolError.
ProgramOutput runQuietly(const std::vector<std::string>& argv);

// Runs argv[0] (looked up on PATH) with the arguments and answers what it wrote to stdout;
// its stderr goes to ours. A program that cannot start or exits other than 0 is a ToolError
// naming it.
std::string runCapturing(const std::vector<std::string>& argv);

// The same, with stdout written to `outputFile` (created or truncated).
void runInto(const std::vector<std::string>& argv, const std::string& outputFile);

} // namespace zf::zfproj
