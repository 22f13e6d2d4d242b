#pragma once
// Suggestions for typos in messages: the known word closest to what was written.

#include <string>
#include <string_view>
#include <vector>

namespace zf {

// Edits (insert, delete, replace, swap two neighbours) from a to b, ignoring case.
int editDistance(std::string_view a, std::string_view b);

// "; did you mean 'word'?" for the candidate nearest `written` (at most a third of its
// length away, and at least one edit allowed), or "" when nothing is near enough.
std::string didYouMean(std::string_view written, const std::vector<std::string_view>& candidates);

} // namespace zf
