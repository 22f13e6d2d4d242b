#pragma once
// Unsaved hand edits carried over to a file that changed on disk meanwhile. The edits are the
// lines that differ between what was read (`base`) and what the studio holds (`ours`); each
// group of them is placed where the lines it replaced are found exactly once in the new file
// (`theirs`) with the two lines either side of them, else the two before, the two after, then
// one either side, one before, one after; a neighbourhood counts only when it was unique in
// `base` too. A group that cannot be placed so is left out and named.

#include <string>
#include <vector>

namespace zf {

struct MergedEdits {
    std::string text;                // theirs with the edits that could be placed
    int placed = 0;
    std::vector<std::string> unplaced; // "line N: OLD -> NEW" (lines of `base`), one per group
};

MergedEdits mergeEdits(const std::string& base, const std::string& ours, const std::string& theirs);

} // namespace zf
