/*
 * Finds an input's family by searching a class's descriptive words for known nouns. The text is
 * cut at the colon and then at commas, and the words before the colon serve when the slot's own
 * piece names nothing.
 */
#include "project/input_fit.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "project/factory.h"

namespace zf {

namespace {

std::optional<Family> nounIn(std::string_view words)
{
    std::string lower(words);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The first family a word names, in the order the words give them.
    const std::pair<const char*, Family> nouns[] = {
        {"scene", Family::Scene},   {"render", Family::Render}, {"texture", Family::Render},
        {"bitmap", Family::Bitmap}, {"mesh", Family::Mesh},     {"spline", Family::Spline},
        {"float", Family::Value},   {"array", Family::Value},   {"trigger", Family::Value},
    };
    std::optional<Family> found;
    std::size_t first = std::string::npos;
    for (const auto& [noun, family] : nouns) {
        const std::size_t at = lower.find(noun);
        // A missing noun gives npos, the largest value, which is never below first, so the
        // earliest noun in the text wins whatever its place in the table.
        if (at < first) {
            first = at;
            found = family;
        }
    }
    return found;
}

// An empty list still yields one empty piece, so the caller's size() - 1 cannot wrap.
std::vector<std::string_view> pieces(std::string_view list)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = list.find(',', at);
        out.push_back(list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    return out;
}

} // namespace

std::optional<Family> familyNamed(std::string_view inputWords, std::size_t slot)
{
    const std::size_t colon = inputWords.find(':');
    if (colon == std::string_view::npos)
        return nounIn(inputWords);
    const std::vector<std::string_view> list = pieces(inputWords.substr(colon + 1));
    const std::string_view piece = list[std::min(slot, list.size() - 1)];
    if (const std::optional<Family> named = nounIn(piece))
        return named;
    // In "two bitmaps: the base, then the overlay", slot 0 reads " the base", finds no noun and
    // falls back to "two bitmaps", which gives Bitmap.
    return nounIn(inputWords.substr(0, colon));
}

std::optional<Family> inputFamily(int typeId, std::size_t slot)
{
    return familyNamed(operatorClasses().inputs(typeId), slot);
}

} // namespace zf
