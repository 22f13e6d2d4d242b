#pragma once
// The files of font families as the system's fontconfig set-up knows them: what a release
// copies so that its text is drawn with the same letters elsewhere.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zf {

// For each of the names that is a family fontconfig knows, every face of it (each style),
// sorted by file name. Names that are no family (an alias such as "Arial" or "Sans", or any
// other text) are left out.
std::map<std::string, std::vector<std::string>> fontFilesOfFamilies(const std::set<std::string>& names);

} // namespace zf
