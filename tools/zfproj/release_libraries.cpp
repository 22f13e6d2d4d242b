/*
 * Decides which shared libraries go along with a program by walking the needed names from file to
 * file. librariesToCarry takes the names from each ELF file and the locations from one ldd run on
 * the program, kept in a map. baseGroupOf stops the walk at libraries that belong to the base
 * table.
 */
#include "release_libraries.h"

#include <deque>
#include <filesystem>
#include <set>
#include <sstream>

#include "child_process.h"
#include "elf_needed.h"
#include "tool_support.h"

namespace zf::zfproj {

const std::vector<BaseGroup>& baseLibraries()
{
    // Built once and never changed, so the pointers baseGroupOf gives out stay valid. An entry
    // matches by prefix: "libX" covers both libX11.so.6 and libXext.so.6.
    static const std::vector<BaseGroup> groups = {
        {"the C library family and the loader",
         {"ld-linux", "linux-vdso", "libc.so", "libm.so", "libdl.so", "libpthread.so", "librt.so", "libmvec.so",
          "libresolv.so", "libutil.so"}},
        {"the C++ runtime (a newer GL driver brings its own newer one)", {"libstdc++.so", "libgcc_s.so"}},
        {"OpenGL, EGL and GLX and their dispatch",
         {"libGL.so", "libEGL.so", "libGLX", "libGLdispatch.so", "libOpenGL.so", "libGLES", "libglapi.so"}},
        {"the X11, xcb and Wayland clients", {"libX", "libxcb", "libxkbcommon", "libwayland-", "libdecor-"}},
        {"libdrm, gbm and the GL driver's own libraries", {"libdrm", "libgbm.so", "libLLVM", "libvulkan.so", "libnvidia-"}},
        {"the sound servers' libraries", {"libasound.so", "libpulse", "libpipewire-", "libjack.so", "libsndio.so"}},
    };
    return groups;
}

const BaseGroup* baseGroupOf(std::string_view soname)
{
    for (const BaseGroup& group : baseLibraries())
        for (std::string_view prefix : group.prefixes)
            if (soname.starts_with(prefix))
                return &group;
    return nullptr;
}

// ldd's lines: "NAME => PATH (ADDRESS)", "NAME => not found", "PATH (ADDRESS)" for the
// loader, "NAME (ADDRESS)" for the kernel's vDSO.
std::map<std::string, std::string> loaderResolution(const std::string& program)
{
    std::istringstream lines(runCapturing({"ldd", program}));
    std::map<std::string, std::string> found;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, arrow, path;
        words >> name >> arrow >> path;
        // A loader or vDSO line has its address as the second word and is skipped here.
        if (arrow != "=>")
            continue;
        // "NAME => not found" leaves "not" as the third word.
        if (path == "not")
            throw ToolError(program + ": needs " + name + ", which this machine's loader does not find");
        found[name] = path;
    }
    return found;
}

std::vector<CarriedLibrary> librariesToCarry(const std::string& program)
{
    const std::map<std::string, std::string> resolved = loaderResolution(program);
    std::vector<CarriedLibrary> carried;
    std::set<std::string> seen;
    // Each entry pairs a file to read with the name reported as neededBy. Taking from the front
    // and adding at the back gives breadth-first order, nearest libraries first.
    std::deque<std::pair<std::string, std::string>> files{{program, std::filesystem::path(program).filename().string()}};
    while (!files.empty()) {
        const auto [file, name] = files.front();
        files.pop_front();
        for (const std::string& soname : readElfDynamic(file).needed) {
            // A name is marked as seen before its file is queued, so a library needed twice is
            // carried once, under the first file that named it, and circular needs end.
            if (baseGroupOf(soname) || !seen.insert(soname).second)
                continue;
            const auto where = resolved.find(soname);
            if (where == resolved.end())
                throw ToolError(file + ": needs " + soname + ", which the loader did not list for " + program);
            carried.push_back({soname, where->second, name});
            files.emplace_back(where->second, soname);
        }
    }
    return carried;
}

} // namespace zf::zfproj
