#pragma once
// Bounds on the graph walks that go once per path rather than once per operator: a change
// passed along the outputs, the receiver walks from a clip's root, a scene drawn through its
// children. On a graph whose operators share inputs densely the paths grow exponentially with
// depth, so a small blob could hang the loader or a frame. Graphs under the bounds load as
// they always did; the loader refuses the others with a message naming the operator.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graph/operator.h"

namespace zf {

// Operators one walk may visit, counting each as often as a path reaches it.
inline constexpr std::uint64_t maxWalkVisits = 1'000'000;
// Operators in a row, one feeding the next: evaluation recurses along them.
inline constexpr int maxChainLength = 2000;

// Every operator of the section (items and their parameters): what one change to it passes
// along its outputs, and the longest chain through it. Throws BlobError at the item's offset.
// `offsets` maps item index -> where its node starts in the blob.
void rejectUnboundedOutputWalks(const ItemTable& items, const std::vector<std::size_t>& offsets);

// What one walk from each root through parameters and inputs visits (the receiver walks and
// the scene pass take subsets of these paths). Throws BlobError at the root's offset. The
// roots share one count, so subgraphs under several clips are counted once.
struct WalkRoot {
    Operator* op;
    std::size_t offset; // where the blob names it
};
void rejectUnboundedRootWalks(const std::vector<WalkRoot>& roots, const ItemTable& items);

} // namespace zf
