#include "debian_licences.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "child_process.h"
#include "tool_support.h"

namespace zf::zfproj {

namespace {

// The names a file may be known to dpkg by.
std::vector<std::string> dpkgNames(const std::string& path)
{
    // A path that cannot be resolved leaves real empty, and the loop skips it instead of throwing.
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    std::vector<std::string> names;
    for (const std::string& name : {path, real}) {
        if (name.empty())
            continue;
        names.push_back(name);
        // /usr/lib/x also gives /lib/x, and /lib/x also gives /usr/lib/x.
        names.push_back(name.starts_with("/usr/") ? name.substr(4) : "/usr" + name);
    }
    return names;
}

} // namespace

std::string debianPackageOf(const std::string& path)
{
    std::vector<std::string> argv{"dpkg-query", "--search"};
    const std::vector<std::string> names = dpkgNames(path);
    argv.insert(argv.end(), names.begin(), names.end());
    // "PACKAGE:ARCH: FILE" for each name found; names not found only go to stderr.
    std::istringstream lines(runQuietly(argv).text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colonSpace = line.find(": ");
        // Diversion notices are passed over, since the text before their colon is no package name.
        if (colonSpace == std::string::npos || line.starts_with("diversion "))
            continue;
        // "zlib1g:amd64: /lib/x" is cut at the first colon with a space to "zlib1g:amd64", then at
        // its colon to "zlib1g".
        const std::string package = line.substr(0, colonSpace);
        return package.substr(0, package.find(':'));
    }
    throw ToolError(path + ": no Debian package installed it, so its licence cannot be shown");
}

std::vector<std::string> licenceNames(const std::string& copyrightText)
{
    std::istringstream lines(copyrightText);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("License:"))
            continue;
        std::string name = line.substr(8);
        name.erase(0, name.find_first_not_of(" \t"));
        // For a blank field the erase above has emptied the name; npos + 1 then wraps to 0, and
        // there is nothing left to remove.
        name.erase(name.find_last_not_of(" \t\r") + 1);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

PackageLicence licenceOfPackage(const std::string& package)
{
    PackageLicence licence;
    licence.package = package;
    licence.copyrightFile = "/usr/share/doc/" + package + "/copyright";
    std::error_code error;
    if (!std::filesystem::is_regular_file(licence.copyrightFile, error))
        throw ToolError(licence.copyrightFile + ": missing, so the licence of " + package + " cannot be shown");
    const std::vector<std::uint8_t> bytes = readFile(licence.copyrightFile);
    licence.text.assign(bytes.begin(), bytes.end());
    licence.names = licenceNames(licence.text);
    return licence;
}

} // namespace zf::zfproj
