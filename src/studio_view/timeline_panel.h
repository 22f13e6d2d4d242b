#pragma once
// The studio's timeline along the bottom: the bar ruler with the tempo map's sections, every
// track with its clips, the music's loudness and spectrum under them, the playhead and the
// loop. A click on the ruler, or a click or drag on the tracks or the music, seeks; a drag on
// the ruler sets the loop (right click: no loop); the wheel zooms about the pointer (Shift:
// scrolls); a clip dragged by its body moves, by an end resizes, and is written into the
// source when let go. Loops and clips snap to beats unless Alt is held.

#include <optional>

#include "studio/music_overview.h"
#include "studio/timeline_layout.h"
#include "render/gl_handles.h"
#include "studio_view/places.h"

namespace zf {

class EditSession;
struct TempoMap;

class TimelinePanel {
public:
    // Draws the panel over the session's document, clock and music; a seek, a loop and a clip
    // let go go to the session.
    void draw(EditSession& session, const TempoMap& tempo, const MusicOverview* music, StudioPlaces& places);
    // The panel's height for a timeline of `tracks` tracks, as it opens.
    static float openingHeight(std::size_t tracks);

private:
    struct Grab {
        TimelineHit hit;
        double grabbedAt = 0;    // seconds under the pointer when grabbed
        double start = 0, end = 0; // the clip's times then
    };
    struct StripView {
        double firstSecond = 0, pixelsPerSecond = 0;
        int width = 0;
        bool operator==(const StripView&) const = default;
    };
    void drawMusic(ImDrawList* draw, const MusicOverview& music, float width, float top);
    void drawMenu(EditSession& session, const TempoMap& tempo, StudioPlaces& places);
    struct Menu {
        int track = -1, clip = -1; // where it was opened: -1 for none
        double seconds = 0;        // the beat there
    };
    Menu menu_;

    GlTexture strip_; // the music's strip as the view shows it
    StripView stripView_;
    // The layout's view with a ruler of two lines: bar numbers, then section names.
    static TimelineView studioView()
    {
        TimelineView v;
        v.rulerHeight = 30;
        return v;
    }
    TimelineView view_ = studioView();
    std::optional<Grab> grab_;
    std::optional<double> loopFrom_; // where a press on the ruler was; a drag from it sets the loop
    bool loopDragged_ = false;
    bool fitted_ = false;
};

} // namespace zf
