#include "studio/name_search.h"

#include <algorithm>
#include <cctype>

namespace zf {

bool nameMatches(std::string_view name, std::string_view wanted)
{
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(name.begin(), name.end(), wanted.begin(), wanted.end(), sameLetter) != name.end();
}

} // namespace zf
