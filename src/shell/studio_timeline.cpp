/*
 * Draws the timeline panel once per frame and turns the pointer's work on it into seeks,
 * scrolling, zooming and new clip times. Each draw builds a layout from the editor's compiled
 * document and the view, and the same layout places the boxes and answers what a press hit. A
 * press on a clip is held in the grab state until release. Only then are times snapped, turned
 * into source steps and handed to the editor, so during a drag the clip changes colour but stays
 * in place.
 */
#include "shell/studio_timeline.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "project/text_format/source_editor.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"
#include "shell/studio_layout.h"

namespace zf {

namespace {

constexpr ImU32 clipColour = IM_COL32(70, 110, 160, 255);
constexpr ImU32 grabbedColour = IM_COL32(110, 160, 220, 255);
constexpr ImU32 tickColour = IM_COL32(200, 200, 200, 120);
constexpr ImU32 playheadColour = IM_COL32(255, 80, 60, 255);

// A clip time as a source would read the same seconds: a beat between the blob's steps lands
// where a frame first shows it, and is written back as the beat.
std::int32_t clipSteps(double seconds)
{
    std::int32_t raw = 0;
    // Rounding to a microsecond first drops the noise of pixel arithmetic: 1.23456789 s goes in as
    // 1.234568.
    stepsShownFrom(std::round(seconds * 1e6) / 1e6, "the clip's time", raw);
    return raw;
}

} // namespace

namespace {

constexpr float musicHeight = 36;

// The spectrum as cells, low bands at the bottom, and the loudness as a line over them.
void drawMusic(ImDrawList* draw, const MusicOverview& music, const TimelineView& view, float width, float top)
{
    // Columns at least 3 pixels wide, and no cell for silence: a draw list holds 65536 vertices.
    const double perColumn = 3.0 / view.pixelsPerSecond;
    // At 100 pixels per second, 3 pixels are 0.03 s; with music columns of 0.02 s that is 1.5, so
    // every second column is drawn. Zoomed in, the stride stays at 1.
    const auto stride = static_cast<std::size_t>(std::max(1.0, std::ceil(perColumn / music.secondsPerColumn)));
    // The view can be scrolled to before time 0, and a negative value must not be converted to an
    // unsigned index.
    const auto first = static_cast<std::size_t>(std::max(0.0, view.firstSecond / music.secondsPerColumn));
    const float cell = musicHeight / static_cast<float>(music.bands);
    // Starting on a multiple of the stride keeps the same columns chosen while scrolling: with
    // stride 3, a first column of 7 starts at 6. Otherwise the picture would shimmer.
    for (std::size_t c = first - first % stride; c < music.peak.size(); c += stride) {
        const float x0 = view.xAt(c * music.secondsPerColumn);
        if (x0 > view.left + width)
            break;
        const float x1 = std::max(x0 + 1, view.xAt((c + stride) * music.secondsPerColumn));
        for (int b = 0; b < music.bands; ++b) {
            // The square root lifts quiet bands: 0.01 gives level 25 rather than 2. Levels under
            // 12, values below about 0.0022, count as silence.
            const auto level = static_cast<int>(std::sqrt(music.band(c, b)) * 255);
            if (level < 12)
                continue;
            const float y = top + musicHeight - cell * static_cast<float>(b + 1);
            draw->AddRectFilled(ImVec2(x0, y), ImVec2(x1, y + cell), IM_COL32(level / 2, level * 3 / 4, level, 255));
        }
        const float h = music.peak[c] * musicHeight;
        draw->AddLine(ImVec2(x0, top + musicHeight - h), ImVec2(x0, top + musicHeight), IM_COL32(255, 230, 160, 170));
    }
}

} // namespace

float StudioTimeline::openingHeight(std::size_t tracks)
{
    // A default view, so the height does not depend on the current zoom or scroll. No tracks take
    // the room of one.
    const TimelineView view;
    return 30 + view.trackHeight * static_cast<float>(std::max<std::size_t>(1, tracks)) + musicHeight + 40;
}

bool StudioTimeline::draw(SourceEditor& editor, const TempoMap& tempo, double now, double end, const Seek& seek,
                          const MusicOverview* music, StudioPlaces& places)
{
    const doc::Document& document = editor.compiled().document;
    const ImGuiIO& io = ImGui::GetIO();
    const float height = openingHeight(document.timeline.size());
    ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - height - statusLineHeight), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, height), ImGuiCond_FirstUseEver);
    ImGui::Begin("timeline");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The first draw with a known length fits the whole run into the width: 800 pixels for 200 s
    // is 4 pixels per second. After that the user's zoom is kept.
    if (!fitted_ && end > 0) {
        view_.pixelsPerSecond = width / end;
        fitted_ = true;
    }
    // The window can be moved, so the view's corner is set again each frame, before the layout and
    // the pointer conversions that depend on it.
    view_.left = origin.x;
    view_.top = origin.y;
    const TimelineLayout layout(document, tempo, view_);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float tracksEnd = origin.y + view_.rulerHeight + view_.trackHeight * static_cast<float>(document.timeline.size());
    const float bottom = tracksEnd + (music ? musicHeight : 0);
    draw->PushClipRect(origin, ImVec2(origin.x + width, bottom), true);
    if (music)
        drawMusic(draw, *music, view_, width, tracksEnd);

    for (const RulerTick& tick : layout.ticks(width)) {
        const bool bar = tick.beat == 1;
        draw->AddLine(ImVec2(tick.x, origin.y + (bar ? 0 : view_.rulerHeight / 2)), ImVec2(tick.x, bar ? bottom : origin.y + view_.rulerHeight), tickColour);
        // Bar numbers are thinned to stay at least 40 pixels apart. Bars 20 pixels wide give 40 /
        // 20 + 1 = 3, so bars 1, 4 and 7 are labelled.
        if (bar && (tick.bar - 1) % std::max(1, static_cast<int>(40 / (tempo.barSeconds() * view_.pixelsPerSecond) + 1)) == 0)
            draw->AddText(ImVec2(tick.x + 2, origin.y), tickColour, std::to_string(tick.bar).c_str());
    }
    for (const TempoMap::Section& section : tempo.sections)
        draw->AddText(ImVec2(view_.xAt(tempo.barStart(section.startBar)) + 2, origin.y + 14),
                      IM_COL32(255, 210, 120, 255), section.name.c_str());
    for (const ClipBox& box : layout.clips()) {
        const bool grabbed = grab_ && grab_->hit.track == box.track && grab_->hit.clip == box.clip;
        draw->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), grabbed ? grabbedColour : clipColour, 3);
        draw->AddText(ImVec2(box.x0 + 3, box.y0 + 3), IM_COL32_WHITE, box.label.c_str());
        const std::string which = std::to_string(box.track) + ":" + std::to_string(box.clip);
        const float middle = (box.y0 + box.y1) / 2;
        places.mark("clip:" + which, ImVec2((box.x0 + box.x1) / 2, middle));
        // The end marks lie one pixel inside the box, so that a replayed press there falls on the
        // clip.
        places.mark("clipstart:" + which, ImVec2(box.x0 + 1, middle));
        places.mark("clipend:" + which, ImVec2(box.x1 - 1, middle));
    }
    places.mark("ruler", ImVec2(view_.xAt(0), origin.y + view_.rulerHeight / 2));
    const float head = view_.xAt(now);
    draw->AddLine(ImVec2(head, origin.y), ImVec2(head, bottom), playheadColour, 2);
    draw->PopClipRect();

    // The whole area takes the pointer.
    ImGui::InvisibleButton("area", ImVec2(width, bottom - origin.y));
    bool written = false;
    const float mx = io.MousePos.x, my = io.MousePos.y;
    // The item queries from here on refer to the invisible button, so no other item may be
    // submitted between it and them. With Shift a wheel notch scrolls 40 pixels at any zoom;
    // without, it scales by 1.25, or by 0.8 the other way, around the pointer.
    if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
        if (io.KeyShift)
            view_.firstSecond -= io.MouseWheel * 40 / view_.pixelsPerSecond;
        else
            view_.zoomAround(mx, std::pow(1.25, io.MouseWheel));
    }
    if (ImGui::IsItemActivated()) {
        const TimelineHit hit = layout.hitTest(mx, my);
        if (hit.part == TimelineHit::Body || hit.part == TimelineHit::Start || hit.part == TimelineHit::End) {
            const doc::Clip& clip = document.timeline[hit.track].clips[hit.clip];
            // Clip times count 1024ths of a second, so 1536 is kept as 1.5. The press time is kept
            // too, because the drag is measured from it and the clip need not jump to the pointer.
            grab_ = Grab{hit, view_.secondsAt(mx), clip.start / 1024.0, clip.end / 1024.0};
        }
    }
    // This comes after the grab is set, so a press on a clip does not seek even in its first
    // frame. Elsewhere, seeking goes on while the button is held.
    if (ImGui::IsItemActive()) {
        if (!grab_)
            seek(std::clamp(view_.secondsAt(mx), 0.0, end));
    }
    if (grab_ && ImGui::IsItemDeactivated()) {
        const double moved = view_.secondsAt(mx) - grab_->grabbedAt;
        // Alt is read at release, whatever it was during the drag.
        const bool snap = !io.KeyAlt;
        double start = grab_->start, stop = grab_->end;
        if (grab_->hit.part == TimelineHit::Body) {
            // Both ends snap: the times kept are a frame's, a hair off the beat.
            start = snapToBeat(start + moved, tempo, snap);
            stop = snapToBeat(stop + moved, tempo, snap);
        } else if (grab_->hit.part == TimelineHit::Start) {
            // A dragged edge stops at the opposite one: with the end at 4 s, a start pulled to 5 s
            // becomes 4 s.
            start = std::min(snapToBeat(start + moved, tempo, snap), stop);
        } else {
            stop = std::max(snapToBeat(stop + moved, tempo, snap), start);
        }
        // Copied because the grab is cleared before the edit, and cleared even when no edit
        // follows.
        const TimelineHit hit = grab_->hit;
        grab_.reset();
        // Under 2 pixels counts as a click: at 4 pixels per second, 0.4 s is 1.6 pixels and leaves
        // the source untouched.
        if (std::abs(moved) * view_.pixelsPerSecond >= 2) {
            editor.setClipTimes(hit.track, hit.clip, clipSteps(std::max(0.0, start)), clipSteps(std::max(0.0, stop)));
            written = true;
        }
    }
    ImGui::End();
    return written;
}

} // namespace zf
