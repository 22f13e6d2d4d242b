#pragma once
// Where a file on this machine came from, and under what licence: the Debian package that
// installed it and that package's copyright file, which a release quotes for everything it
// carries.

#include <string>
#include <vector>

namespace zf::zfproj {

struct PackageLicence {
    std::string package;             // without its architecture
    std::string copyrightFile;       // /usr/share/doc/PACKAGE/copyright
    std::string text;                // the file as it is
    std::vector<std::string> names;  // the licences it names ("License:" fields), each once
};

// The package of an installed file; a file no package installed is a ToolError naming it.
// Asks dpkg under the name given and the file's own, in /usr and outside it (Debian 12
// merged /lib into /usr/lib, and packages ship under either).
std::string debianPackageOf(const std::string& path);

// The package's copyright file and the licences it names; a ToolError when it has none.
PackageLicence licenceOfPackage(const std::string& package);

// The short names in a machine-readable copyright file's License fields, in order, each once.
std::vector<std::string> licenceNames(const std::string& copyrightText);

} // namespace zf::zfproj
