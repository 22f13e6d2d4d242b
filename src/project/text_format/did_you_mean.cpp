/*
 * Scores two words by a case-blind edit distance, filled in row by row, and keeps the candidate
 * with the lowest score inside a limit set by the length of the written word.
 */
#include "project/text_format/did_you_mean.h"

#include <algorithm>
#include <cctype>

namespace zf {

int editDistance(std::string_view a, std::string_view b)
{
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // Rows i - 2, i - 1 and i of the table; swapping two neighbours counts as one edit.
    std::vector<int> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // For "form" against "from" the letters match crosswise at i = 3, j = 3, so the cost
            // is before[1] + 1 = 1 instead of two replacements.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before = previous;
        previous = row;
    }
    return previous[b.size()];
}

std::string didYouMean(std::string_view written, const std::vector<std::string_view>& candidates)
{
    const int allowed = std::max(1, static_cast<int>(written.size()) / 3);
    std::string_view best;
    int bestDistance = allowed + 1;
    for (std::string_view c : candidates) {
        const int d = editDistance(written, c);
        // The strict comparison keeps the earlier candidate on a tie. An exact match is skipped,
        // but one that differs in case alone has distance 0 and is offered.
        if (d < bestDistance && c != written) {
            bestDistance = d;
            best = c;
        }
    }
    return best.empty() ? std::string() : "; did you mean '" + std::string(best) + "'?";
}

} // namespace zf
