/*
 * Lists the font files of each requested family, with one fontconfig configuration serving all the
 * lookups of a call.
 */
#include "bitmap/font_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace zf {

namespace {

std::vector<std::string> filesOf(FcConfig* config, const std::string& family)
{
    std::vector<std::string> files;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    // Listing does no substitution, unlike FcFontMatch, so an unknown family yields an empty set
    // instead of a fallback font.
    FcFontSet* found = FcFontList(config, pattern, objects);
    for (int i = 0; found && i < found->nfont; ++i) {
        FcChar8* file = nullptr;
        // The string belongs to the pattern, so it is copied before the set is destroyed.
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    if (found)
        FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(files.begin(), files.end());
    // A collection file is found once per face; unique drops only neighbours, hence the sort
    // first.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

} // namespace

std::map<std::string, std::vector<std::string>> fontFilesOfFamilies(const std::set<std::string>& names)
{
    std::map<std::string, std::vector<std::string>> families;
    FcConfig* config = FcInitLoadConfigAndFonts();
    // A failed load looks to the caller like no family being known.
    if (!config)
        return families;
    for (const std::string& name : names) {
        std::vector<std::string> files = filesOf(config, name);
        if (!files.empty())
            families[name] = std::move(files);
    }
    FcConfigDestroy(config);
    return families;
}

} // namespace zf
