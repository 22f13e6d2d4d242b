#pragma once
// TimelineLayout: where the studio's timeline draws a project's tracks and clips and its bar
// ruler, and what lies under a point of it: a clip's body or one of its ends, or the ruler.
// Plain geometry from the project and the tempo map, so the panel only draws and forwards.

#include <cstddef>
#include <string>
#include <vector>

#include "project/text_format/project_document.h"
#include "project/text_format/tempo_map.h"

namespace zf {

struct TimelineView {
    double firstSecond = 0;        // the time at the left edge
    double pixelsPerSecond = 8;
    float left = 0, top = 0;       // where the panel starts
    float rulerHeight = 18;
    float trackHeight = 22;

    double secondsAt(float x) const { return firstSecond + (x - left) / pixelsPerSecond; }
    float xAt(double seconds) const { return left + static_cast<float>((seconds - firstSecond) * pixelsPerSecond); }
    // Zooms by `factor` keeping the time under `x` where it is.
    void zoomAround(float x, double factor);
};

struct ClipBox {
    std::size_t track = 0, clip = 0;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::string label; // the clip root's label, or #N
};

struct RulerTick {
    float x = 0;
    int bar = 0;        // from 1
    int beat = 0;       // from 1; 1 on a bar line
};

struct TimelineHit {
    enum Part { Nothing, Ruler, Body, Start, End };
    Part part = Nothing;
    std::size_t track = 0, clip = 0;
};

class TimelineLayout {
public:
    // Clip ends this close (in pixels) are grabbed as ends rather than the body.
    static constexpr float endGrip = 4;

    TimelineLayout(const doc::Document& document, const TempoMap& tempo, const TimelineView& view);

    const std::vector<ClipBox>& clips() const { return clips_; }
    // Bar lines across `width` pixels, and beat lines where beats are at least 8 pixels apart.
    std::vector<RulerTick> ticks(float width) const;
    TimelineHit hitTest(float x, float y) const;
    const TimelineView& view() const { return view_; }

private:
    const TempoMap& tempo_;
    TimelineView view_;
    std::vector<ClipBox> clips_;
};

// `seconds` moved to the nearest beat of the tempo map, unless snapping is off.
double snapToBeat(double seconds, const TempoMap& tempo, bool snap = true);

} // namespace zf
