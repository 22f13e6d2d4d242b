/*
 * Finds the fonts installed with the running program from the program's own path and switches text
 * drawing to them.
 */
#include "shell/bundled_fonts.h"

#include <filesystem>

#include "bitmap/font_rasterizer.h"

namespace zf {

std::string bundledFontFolder(const std::string& executable)
{
    namespace fs = std::filesystem;
    // /opt/demo/bin/program gives /opt/demo/share/zentrofalk/fonts.
    const fs::path folder = fs::path(executable).parent_path().parent_path() / "share" / "zentrofalk" / "fonts";
    std::error_code error;
    // With an error code, a missing folder gives "" instead of an exception.
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

void useBundledFonts()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::string folder = bundledFontFolder(executable.string());
    if (!folder.empty())
        useFontFolder(folder);
}

} // namespace zf
