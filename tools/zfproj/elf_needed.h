#pragma once
// The libraries an ELF file names as needed (DT_NEEDED), read from its dynamic section, and
// the run path it carries: what a release follows to find the libraries a player brings in.

#include <string>
#include <vector>

namespace zf::zfproj {

struct ElfDynamic {
    std::vector<std::string> needed; // sonames, in the file's order
    std::string runPath;             // DT_RPATH, else DT_RUNPATH; empty when there is none
};

// Reads a 64-bit little-endian ELF file (what this build makes and loads); anything else is
// a ToolError naming the file.
ElfDynamic readElfDynamic(const std::string& path);

} // namespace zf::zfproj
