/*
 * Writes sync tracks as the editor's XML and turns an animation curve into a track. The curve
 * conversion samples the curve on every row and then thins the samples, so the resulting keys are
 * all linear and sit on whole rows. The two functions share no state; a caller can pass the tracks
 * made by one to the other.
 */
#include "project/sync/editor_project.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graph/animation_operator.h"
#include "project/sync/track_curve.h"

namespace zf::sync {

namespace {

// Works character by character, so an ampersand it has written is not escaped again. Apostrophes
// can stay because the attributes are written in double quotes.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The shortest decimal that reads back as the same float.
std::string floatText(float v)
{
    // Nine significant digits are enough to restore any finite float, so the loop ends with a
    // usable text at the latest there. For 0.1f the first try, "0.1", already reads back equal.
    char buffer[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(v));
        if (std::strtof(buffer, nullptr) == v)
            break;
    }
    return buffer;
}

} // namespace

std::string editorProjectXml(const std::vector<std::pair<std::string, Track>>& tracks, std::uint32_t rows)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sync rows=\"" + std::to_string(rows) + "\">\n  <tracks>\n";
    for (const auto& [name, track] : tracks) {
        xml += "    <track name=\"" + escaped(name) + "\">\n";
        for (const Key& key : track.keys())
            xml += "      <key row=\"" + std::to_string(key.row) + "\" value=\"" + floatText(key.value) +
                   "\" interpolation=\"" + std::to_string(int(key.kind)) + "\"/>\n";
        xml += "    </track>\n";
    }
    return xml + "  </tracks>\n</sync>\n";
}

Track curveTrack(const doc::Curve& curve, double secondsPerRow)
{
    // The curve must have at least one key, because front() and back() are read below.
    AnimationOperator op;
    op.setCurve(animationKeys(curve), 0, 0);
    const std::vector<AnimationKey>& keys = op.keys();
    // Rounds outwards so the rows cover the whole curve: with 0.125 seconds a row, keys from 0.3
    // to 1.0 give rows 2 to 8. Times before zero are clamped, as rows are unsigned.
    const auto first = static_cast<std::uint32_t>(std::max(0.0, std::floor(keys.front().time / secondsPerRow)));
    const auto last = static_cast<std::uint32_t>(std::max(0.0, std::ceil(keys.back().time / secondsPerRow)));
    std::vector<Key> sampled;
    double low = 0, high = 0;
    for (std::uint32_t row = first; row <= last; ++row) {
        const auto value = static_cast<float>(op.evaluate(static_cast<float>(row * secondsPerRow)));
        sampled.push_back({row, value, Interpolation::Linear});
        low = row == first ? value : std::min<double>(low, value);
        high = row == first ? value : std::max<double>(high, value);
    }
    // A curve ranging over 10 allows a deviation of 0.001. The small floor keeps the tolerance
    // above zero for a flat curve.
    const double tolerance = 1e-4 * std::max(high - low, 1e-9);
    // A sample is left out when the line from the last key kept to the sample after it passes
    // by it and by every sample left out since that key.
    const auto passesBy = [&](std::size_t from, std::size_t to) {
        const Key& a = sampled[from];
        const Key& b = sampled[to];
        for (std::size_t j = from + 1; j < to; ++j) {
            const double t = double(sampled[j].row - a.row) / double(b.row - a.row);
            if (std::abs(a.value + (double(b.value) - a.value) * t - sampled[j].value) > tolerance)
                return false;
        }
        return true;
    };
    std::vector<Key> kept;
    std::size_t lastKept = 0;
    // The first and last samples are kept unconditionally. On a straight ramp over rows 0 to 4,
    // rows 1 to 3 are dropped in turn, the last after checking the line from 0 to 4, which leaves
    // two keys.
    for (std::size_t i = 0; i < sampled.size(); ++i) {
        if (i > 0 && i + 1 < sampled.size() && passesBy(lastKept, i + 1))
            continue;
        kept.push_back(sampled[i]);
        lastKept = i;
    }
    return Track(std::move(kept));
}

} // namespace zf::sync
