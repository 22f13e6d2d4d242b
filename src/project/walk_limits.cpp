/*
 * Refuses graphs whose walks would be too long, by computing the size of each walk instead of
 * making it. WalkSizes combines the sizes of an operator's neighbours into its own; the two public
 * functions differ in direction, one following changeReceivers from the items and the other
 * valueSources from the roots. Each keeps one WalkSizes for its whole loop, so shared subgraphs
 * are sized once.
 */
#include "project/walk_limits.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "graph/blob_reader.h"
#include "graph/graph_walks.h"

namespace zf {

namespace {

// Both numbers include the operator itself, so one without neighbours has {1, 1}.
struct WalkSize {
    std::uint64_t visits = 0; // saturates just past maxWalkVisits
    int chain = 0;
};

// Sizes of the walks from every operator reachable from `starts` along `next`, memoised so
// that the count itself takes one step per edge. The graph is acyclic (the loader rejected
// cycles first). Depth first without recursion: a chain may be long.
template <typename Next>
class WalkSizes {
public:
    explicit WalkSizes(Next next) : next_(next) {}

    // If A leads to B and C, and both lead to D, then D is {1, 1}, B and C are {2, 2} and A is {1
    // + 2 + 2, 3}: D counts twice, once per path. The returned reference stays valid while later
    // calls add entries to the map.
    const WalkSize& of(Operator* start)
    {
        struct Frame {
            Operator* op;
            std::vector<Operator*> next;
            std::size_t at = 0;
            WalkSize size{1, 1};
        };
        if (auto it = sizes_.find(start); it != sizes_.end())
            return it->second;
        std::vector<Frame> stack;
        stack.push_back({start, next_(start)});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.at == top.next.size()) {
                // Copied out first, because pop_back destroys the frame that top refers to.
                const WalkSize done = top.size;
                Operator* op = top.op;
                stack.pop_back();
                sizes_[op] = done;
                if (!stack.empty())
                    add(stack.back().size, done);
                continue;
            }
            Operator* n = top.next[top.at++];
            // A known neighbour is added at once; an unknown one is pushed and adds itself to this
            // frame when it is finished. The push may move the stack, so top must not be used
            // after it.
            if (auto it = sizes_.find(n); it != sizes_.end())
                add(top.size, it->second);
            else
                stack.push_back({n, next_(n)});
        }
        return sizes_.at(start);
    }

private:
    // Capping at one past the limit keeps "too large" recognisable and the sums far from overflow,
    // however many paths there are.
    static void add(WalkSize& to, const WalkSize& from)
    {
        to.visits = std::min(to.visits + from.visits, maxWalkVisits + 1);
        to.chain = std::max(to.chain, std::min(from.chain, maxChainLength) + 1);
    }

    Next next_;
    std::unordered_map<Operator*, WalkSize> sizes_;
};

std::string describe(const ItemTable& items, std::size_t index)
{
    return "item " + std::to_string(index) + " (" + findType(items[index]->getTypeId())->name + ")";
}

} // namespace

void rejectUnboundedOutputWalks(const ItemTable& items, const std::vector<std::size_t>& offsets)
{
    WalkSizes sizes([](Operator* op) { return changeReceivers(*op); });
    for (std::size_t i = 1; i < items.size(); ++i) {
        const WalkSize& size = sizes.of(items[i]);
        if (size.visits > maxWalkVisits)
            BlobReader::failAt(offsets[i], "a change to " + describe(items, i) + " would pass along more than " +
                                               std::to_string(maxWalkVisits) +
                                               " paths through the operators that use it; share it less");
        // The chain needs its own check: 2001 operators in a single row make only 2001 visits.
        if (size.chain > maxChainLength)
            BlobReader::failAt(offsets[i], describe(items, i) + " starts a chain of more than " +
                                               std::to_string(maxChainLength) + " operators, one feeding the next");
    }
}

void rejectUnboundedRootWalks(const std::vector<WalkRoot>& roots, const ItemTable& items)
{
    WalkSizes sizes([](Operator* op) { return valueSources(*op); });
    for (const WalkRoot& root : roots) {
        if (sizes.of(root.op).visits <= maxWalkVisits)
            continue;
        // A root need not be in the item table; find then gives the end, index equals items.size()
        // and the message says "the root".
        const auto index = static_cast<std::size_t>(std::find(items.begin(), items.end(), root.op) - items.begin());
        BlobReader::failAt(root.offset, "drawing " +
                                            (index < items.size() ? describe(items, index) : std::string("the root")) +
                                            " would walk more than " + std::to_string(maxWalkVisits) +
                                            " paths through the operators under it; share its inputs less");
    }
}

} // namespace zf
