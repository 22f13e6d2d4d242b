#include "project/text_format/edit_merge.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zf {

namespace {

// Lines with their newlines, so that joining them gives the text back byte for byte.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// A run of base lines [from, to) that the studio's text replaces with `with`.
struct Hunk {
    std::size_t from = 0, to = 0;
    std::vector<std::string> with;
};

// The hunks that turn `a` into `b`, from a longest common subsequence of lines.
std::vector<Hunk> differences(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<Hunk> hunks;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
            continue;
        }
        Hunk hunk{i, i, {}};
        while ((i < n || j < m) && !(i < n && j < m && a[i] == b[j])) {
            if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j]))
                hunk.with.push_back(b[j++]);
            else
                ++i;
        }
        hunk.to = i;
        hunks.push_back(hunk);
    }
    return hunks;
}

// How many lines before and after an edit must match around it, tried in turn: the most
// first, then fewer (a node's header line alone often says where its field is).
constexpr std::pair<std::size_t, std::size_t> neighbourhoods[] = {{2, 2}, {2, 0}, {0, 2}, {1, 1}, {1, 0}, {0, 1}};

bool sameAt(const std::vector<std::string>& lines, std::size_t at, const std::vector<std::string>& run)
{
    if (at + run.size() > lines.size())
        return false;
    return std::equal(run.begin(), run.end(), lines.begin() + static_cast<std::ptrdiff_t>(at));
}

// Where `run` starts in `lines`, up to the second place.
std::vector<std::size_t> occurrences(const std::vector<std::string>& lines, const std::vector<std::string>& run)
{
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + run.size() <= lines.size() && found.size() < 2; ++at)
        if (sameAt(lines, at, run))
            found.push_back(at);
    return found;
}

std::string trimmed(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string describe(const Hunk& hunk, const std::vector<std::string>& base)
{
    std::string old, now;
    for (std::size_t i = hunk.from; i < hunk.to; ++i)
        old += (old.empty() ? "" : " / ") + trimmed(base[i]);
    for (const std::string& line : hunk.with)
        now += (now.empty() ? "" : " / ") + trimmed(line);
    return "line " + std::to_string(hunk.from + 1) + ": " + (old.empty() ? "(nothing)" : old) + " -> " +
           (now.empty() ? "(removed)" : now);
}

} // namespace

MergedEdits mergeEdits(const std::string& base, const std::string& ours, const std::string& theirs)
{
    const std::vector<std::string> a = linesOf(base), b = linesOf(ours);
    std::vector<std::string> result = linesOf(theirs);

    struct Placement {
        std::size_t at, length;
        const Hunk* hunk;
    };
    std::vector<Placement> placements;
    MergedEdits merged;
    const std::vector<Hunk> hunks = differences(a, b);
    for (const Hunk& hunk : hunks) {
        // The replaced lines with their neighbours as the base has them: both sides, else the
        // lines before alone (the node's own), else those after.
        std::optional<std::size_t> place;
        for (const auto& [before, after] : neighbourhoods) {
            const std::size_t from = hunk.from >= before ? hunk.from - before : 0;
            const std::size_t to = std::min(a.size(), hunk.to + after);
            if (to == from)
                continue;
            const std::vector<std::string> run(a.begin() + static_cast<std::ptrdiff_t>(from),
                                               a.begin() + static_cast<std::ptrdiff_t>(to));
            // Only lines that say where they are: once in what was read, and once now.
            if (occurrences(a, run).size() != 1)
                continue;
            const std::vector<std::size_t> found = occurrences(result, run);
            if (found.size() == 1) {
                place = found[0] + (hunk.from - from);
                break;
            }
        }
        if (!place)
            merged.unplaced.push_back(describe(hunk, a));
        else
            placements.push_back({*place, hunk.to - hunk.from, &hunk});
    }
    // From the end, so that each placement's line numbers still hold.
    std::sort(placements.begin(), placements.end(), [](const Placement& x, const Placement& y) { return x.at > y.at; });
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (i > 0 && p.at + p.length > placements[i - 1].at) { // two groups on the same lines
            merged.unplaced.push_back(describe(*p.hunk, a));
            continue;
        }
        result.erase(result.begin() + static_cast<std::ptrdiff_t>(p.at), result.begin() + static_cast<std::ptrdiff_t>(p.at + p.length));
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(p.at), p.hunk->with.begin(), p.hunk->with.end());
        ++merged.placed;
    }
    for (const std::string& line : result)
        merged.text += line;
    return merged;
}

} // namespace zf
