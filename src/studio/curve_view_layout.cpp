/*
 * Converts between stored curve keys, which count in steps of 1/1024, and the seconds, values and
 * pixels of the view. The caller fits a view around the curves, asks which key a point hits and,
 * during a drag, snaps the pointer's time and turns it into the key's new numbers. Nothing is
 * remembered between calls.
 */
#include "studio/curve_view_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studio/timeline_layout.h"

namespace zf {

namespace {

constexpr double step = 1.0 / 1024; // the blob's time and value steps

} // namespace

ClipClock clipClockOf(const doc::Document& document, int item)
{
    const std::vector<const doc::Node*> items = doc::itemTable(document.graph);
    for (const doc::Track& track : document.timeline)
        for (const doc::Clip& clip : track.clips) {
            const int root = clip.root.index;
            if (root <= 0 || static_cast<std::size_t>(root) >= items.size())
                continue;
            // A tree is taken as one unbroken run of item numbers: root 5 with size 3 covers items
            // 5, 6 and 7.
            if (item >= root && item < root + doc::treeSize(*items[static_cast<std::size_t>(root)]))
                return {clip.start * step, clip.offset * step, clip.scale * step};
        }
    return {};
}

CurveView fitCurves(const std::vector<doc::Curve>& curves, float left, float top, float width, float height)
{
    double first = std::numeric_limits<double>::max(), last = -first, low = first, high = -first;
    for (const doc::Curve& curve : curves)
        for (const doc::Key& key : curve.keys) {
            first = std::min(first, key.time * step);
            last = std::max(last, key.time * step);
            low = std::min(low, key.value * step);
            high = std::max(high, key.value * step);
        }
    // Without keys the extremes have not moved and first is still above last. All four become 0,
    // and the margins then give times from -1 to 1.
    if (first > last)
        first = last = low = high = 0;
    // The smallest margins keep both ranges above zero, since xAt and yAt divide by them.
    const double timeMargin = std::max(1.0, (last - first) / 10), valueMargin = std::max(step, (high - low) / 10);
    return {first - timeMargin, last + timeMargin, low - valueMargin, high + valueMargin, left, top, width, height};
}

std::optional<KeyHit> hitKey(const CurveView& view, const std::vector<doc::Curve>& curves, float x, float y, float radius)
{
    std::optional<KeyHit> best;
    float nearest = radius * radius;
    for (std::size_t c = 0; c < curves.size(); ++c)
        for (std::size_t k = 0; k < curves[c].keys.size(); ++k) {
            const float dx = view.xAt(curves[c].keys[k].time * step) - x;
            const float dy = view.yAt(curves[c].keys[k].value * step) - y;
            if (dx * dx + dy * dy <= nearest) {
                nearest = dx * dx + dy * dy;
                best = KeyHit{c, k};
            }
        }
    return best;
}

double snapLocalToBeat(double local, const ClipClock& clock, const TempoMap& tempo, bool snap)
{
    return snap ? clock.localAt(snapToBeat(clock.musicAt(local), tempo)) : local;
}

std::pair<std::int32_t, std::int32_t> draggedKey(const CurveView& view, const KeyDrag& drag, float x, float y,
                                                 double snappedLocal, std::int32_t earliest, std::int32_t latest)
{
    std::int32_t time = drag.time, value = drag.value;
    // A snapped time of 1.5 s is step 1536 before the clamp.
    if (x != drag.x)
        time = std::clamp(static_cast<std::int32_t>(std::lround(snappedLocal * 1024)), earliest, latest);
    // The difference of two pointer heights is used, so a key grabbed off its centre does not jump
    // to the pointer.
    if (y != drag.y)
        value = drag.value + static_cast<std::int32_t>(std::lround((view.valueAt(y) - view.valueAt(drag.y)) * 1024));
    return {time, value};
}

} // namespace zf
