#pragma once
// The files of a font family as the system's fontconfig set-up knows them: what a release
// copies so that its text is drawn with the same letters elsewhere.

#include <string>
#include <vector>

namespace zf {

// Every face of the family (each style), sorted by file name; empty when fontconfig knows
// no family of that name (an alias such as "Arial" or "Sans" is not a family).
std::vector<std::string> fontFilesOfFamily(const std::string& family);

} // namespace zf
