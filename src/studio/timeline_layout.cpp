/*
 * Turns clips and tempo into pixel positions, and pixel positions back into what lies there. The
 * constructor makes one box per clip, in drawing order, and hitTest() searches those boxes, so a
 * layout shows the document as it was when built. The view is copied, but the tempo map is held by
 * reference and must outlive the layout.
 */
#include "studio/timeline_layout.h"

#include <cmath>

namespace zf {

void TimelineView::zoomAround(float x, double factor)
{
    const double at = secondsAt(x);
    pixelsPerSecond *= factor;
    // Solves secondsAt(x) == at for the new scale: from second 10 at 8 pixels a second, x 80
    // pixels in is second 20; doubled to 16, the left edge becomes 20 - 80 / 16 = 15.
    firstSecond = at - (x - left) / pixelsPerSecond;
}

TimelineLayout::TimelineLayout(const doc::Document& document, const TempoMap& tempo, const TimelineView& view)
    : tempo_(tempo), view_(view)
{
    for (std::size_t t = 0; t < document.timeline.size(); ++t) {
        const float y0 = view_.top + view_.rulerHeight + static_cast<float>(t) * view_.trackHeight;
        const std::vector<doc::Clip>& clips = document.timeline[t].clips;
        for (std::size_t c = 0; c < clips.size(); ++c) {
            const doc::Clip& clip = clips[c];
            ClipBox box;
            box.track = t;
            box.clip = c;
            // Clip times are whole steps of 1/1024 second, so 1536 is 1.5 s.
            box.x0 = view_.xAt(clip.start / 1024.0);
            box.x1 = view_.xAt(clip.end / 1024.0);
            // The inset leaves two pixels between neighbouring tracks, where hitTest() finds
            // nothing.
            box.y0 = y0 + 1;
            box.y1 = y0 + view_.trackHeight - 1;
            box.label = clip.root.label.empty() ? "#" + std::to_string(clip.root.index) : clip.root.label;
            clips_.push_back(std::move(box));
        }
    }
}

std::vector<RulerTick> TimelineLayout::ticks(float width) const
{
    std::vector<RulerTick> out;
    const double beat = tempo_.beatSeconds();
    const bool beats = beat * view_.pixelsPerSecond >= 8;
    const double step = beats ? beat : tempo_.barSeconds();
    const double end = view_.secondsAt(view_.left + width);
    // Rounding down may put the first tick left of the edge, so that a line just outside is not
    // missed; no tick comes before time 0.
    for (long n = std::max(0L, static_cast<long>(std::floor(view_.firstSecond / step)));; ++n) {
        const double at = n * step;
        if (at > end)
            break;
        const long beatIndex = beats ? n : n * tempo_.beatsPerBar;
        out.push_back({view_.xAt(at), static_cast<int>(beatIndex / tempo_.beatsPerBar) + 1,
                       static_cast<int>(beatIndex % tempo_.beatsPerBar) + 1});
    }
    return out;
}

TimelineHit TimelineLayout::hitTest(float x, float y) const
{
    if (y >= view_.top && y < view_.top + view_.rulerHeight)
        return {TimelineHit::Ruler, 0, 0};
    const auto onTrack = [&](const ClipBox& box) { return y >= box.y0 && y <= box.y1; };
    const auto within = [&](const ClipBox& box) { return x >= box.x0 && x <= box.x1; };
    // Ends before bodies, and an end reached from inside its clip before one reached from
    // outside: of two touching clips, each end is grabbed from its own side. Later clips draw
    // over earlier ones, so among equals the last box wins.
    for (const bool inside : {true, false})
        for (auto box = clips_.rbegin(); box != clips_.rend(); ++box) {
            if (!onTrack(*box) || within(*box) != inside)
                continue;
            // The start is tried first, so it wins where the two grips of a narrow clip overlap.
            if (std::abs(x - box->x0) <= endGrip)
                return {TimelineHit::Start, box->track, box->clip};
            if (std::abs(x - box->x1) <= endGrip)
                return {TimelineHit::End, box->track, box->clip};
        }
    for (auto box = clips_.rbegin(); box != clips_.rend(); ++box)
        if (onTrack(*box) && within(*box))
            return {TimelineHit::Body, box->track, box->clip};
    return {};
}

double snapToBeat(double seconds, const TempoMap& tempo, bool snap)
{
    if (!snap)
        return seconds;
    return std::round(seconds / tempo.beatSeconds()) * tempo.beatSeconds();
}

} // namespace zf
