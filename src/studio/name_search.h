#pragma once
// What the studio's find box matches: a node's name (its label, or #N and its class) holding
// the words typed, in any case, as a person searching a list expects.

#include <string>
#include <string_view>

namespace zf {

namespace doc {
struct Node;
}

bool nameMatches(std::string_view name, std::string_view wanted);

// How the studio names a node: its label and class, or #N (its item) and its class.
std::string nodeName(const doc::Node& node, int item);

} // namespace zf
