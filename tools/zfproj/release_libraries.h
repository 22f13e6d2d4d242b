#pragma once
// Which shared libraries a release carries beside its player. The dynamic loader says where
// each library the player brings in resolves on this machine; from the player, every library
// it names is followed, except the base every Linux desktop has (and must keep its own of:
// the C library, the C++ runtime, GL and its drivers, the display and sound servers' libraries),
// which is neither carried nor followed further.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zf::zfproj {

// What the base is made of, for the NFO: a group of libraries and their soname prefixes.
struct BaseGroup {
    const char* what;
    std::vector<std::string_view> prefixes;
};
const std::vector<BaseGroup>& baseLibraries();

// Whether a soname belongs to the base (answers the group, or nullptr).
const BaseGroup* baseGroupOf(std::string_view soname);

// The loader's answer for a program: soname -> the file it loads. A library it cannot find
// is a ToolError naming the program and the library.
std::map<std::string, std::string> loaderResolution(const std::string& program);

struct CarriedLibrary {
    std::string soname;
    std::string path;     // where the loader found it here
    std::string neededBy; // the first file that names it (the program's or a library's soname)
};

// The libraries to carry, in the order they are reached from the program.
std::vector<CarriedLibrary> librariesToCarry(const std::string& program);

} // namespace zf::zfproj
