/*
 * Matches and builds the names by which nodes are searched.
 */
#include "studio/name_search.h"

#include "graph/type_ids.h"
#include "project/text_format/project_document.h"

#include <algorithm>
#include <cctype>

namespace zf {

bool nameMatches(std::string_view name, std::string_view wanted)
{
    const auto sameLetter = [](char a, char b) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(name.begin(), name.end(), wanted.begin(), wanted.end(), sameLetter) != name.end();
}

std::string nodeName(const doc::Node& node, int item)
{
    const std::string cls = findType(node.typeId)->name;
    // Item 3 of class Torus reads "#3 Torus", or "ring (Torus)" once labelled ring.
    return node.label.empty() ? "#" + std::to_string(item) + " " + cls : node.label + " (" + cls + ")";
}

} // namespace zf
