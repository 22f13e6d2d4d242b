#pragma once
// What the studio's find box matches: a node's name (its label, or #N and its class) holding
// the words typed, in any case, as a person searching a list expects.

#include <string_view>

namespace zf {

bool nameMatches(std::string_view name, std::string_view wanted);

} // namespace zf
