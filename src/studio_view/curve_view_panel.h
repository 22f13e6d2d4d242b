#pragma once
// The studio's curve view: an animated field's curves over their clip's time, under a ruler of
// the music's bars, drawn from the running curves themselves (not drawn again from the keys).
// Keys are dragged in time and value (snapping to beats, Alt: free), added by a double click,
// removed with Delete, and their interpolation and shape set in a popup (right click); every
// change plays at once and is written into the source. For any float node the same view plots
// its value over the seconds around the playhead, to look at only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studio/curve_view_layout.h"
#include "studio/value_plot.h"
#include "studio_view/places.h"

namespace zf {

class EditSession;
class Operator;
struct TempoMap;

class CurveViewPanel {
public:
    void showCurves(int item, std::size_t field) { target_ = Target{item, field, false}; reset(); }
    void showPlot(int item) { target_ = Target{item, 0, true}; reset(); }
    // The project was compiled from a changed file: what was open may be gone.
    void close() { target_.reset(); reset(); }

    void draw(EditSession& session, const TempoMap& tempo, StudioPlaces& places);

private:
    struct Target {
        int item = 0;
        std::size_t field = 0;
        bool plot = false;
    };
    struct Drag {
        KeyHit key;
        KeyDrag from;
        std::int32_t time = 0, value = 0; // where it is now, in 1/1024 steps
    };
    // What one frame of the curve view works on.
    struct Canvas {
        const CurveView& view;
        const std::vector<doc::Curve>& curves; // as shown: the dragged key where it is
        Operator& running;
        const ClipClock& clock;
        const TempoMap& tempo;
    };
    void reset();
    void paint(const Canvas& canvas, double now, StudioPlaces& places) const;
    void takePointer(const Canvas& canvas, EditSession& session, const doc::Field& field);
    std::size_t nearestCurve(const Canvas& canvas, double local, float y) const;
    void drawCurves(EditSession& session, const TempoMap& tempo, double now, StudioPlaces& places);
    void drawPlot(EditSession& session, const TempoMap& tempo, double now);
    void drawShapePopup(EditSession& session);

    std::optional<Target> target_;
    std::optional<CurveView> view_; // fitted when opened, and again after each edit
    std::optional<Drag> drag_;
    std::optional<KeyHit> selected_;
    std::string message_;
    ValuePlot plot_;
};

} // namespace zf
