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

#include "playback/curve_view_layout.h"
#include "shell/studio_places.h"

namespace zf {

class DemoRun;
class Operator;
class SourceEditor;
struct TempoMap;

// A running curve set to `curve` (one component of one field), to show an edit at once.
void playCurve(DemoRun& run, int item, std::size_t field, std::size_t component, const doc::Curve& curve);

class StudioCurveView {
public:
    void showCurves(int item, std::size_t field) { target_ = Target{item, field, false}; reset(); }
    void showPlot(int item) { target_ = Target{item, 0, true}; reset(); }
    // The project was compiled from a changed file: what was open may be gone.
    void close() { target_.reset(); reset(); }

    void draw(SourceEditor& editor, DemoRun& run, const TempoMap& tempo, double now, StudioPlaces& places);

private:
    struct Target {
        int item = 0;
        std::size_t field = 0;
        bool plot = false;
    };
    struct Drag {
        KeyHit key;
        double time = 0, value = 0; // where it is now, local seconds and value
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
    bool takePointer(const Canvas& canvas, SourceEditor& editor, DemoRun& run, const doc::Field& field);
    std::size_t nearestCurve(const Canvas& canvas, double local, float y) const;
    void drawCurves(SourceEditor& editor, DemoRun& run, const TempoMap& tempo, double now, StudioPlaces& places);
    void drawPlot(DemoRun& run, const TempoMap& tempo, double now);
    void drawShapePopup(SourceEditor& editor, DemoRun& run);
    void playField(const SourceEditor& editor, DemoRun& run) const;

    std::optional<Target> target_;
    std::optional<CurveView> view_; // fitted when opened, and again after each edit
    std::optional<Drag> drag_;
    std::optional<KeyHit> selected_;
    std::string message_;
    // The plot: values from `plotFrom_`, `plotStep_` seconds apart, made when the playhead
    // has moved on.
    std::vector<float> plot_;
    double plotFrom_ = 0, plotStep_ = 0, plotAt_ = -1e9;
};

} // namespace zf
