#include "studio_view/timeline_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "studio/edit_session.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/tempo_map.h"
#include "render/gl.h"
#include "studio_view/panel_drawing.h"
#include "studio_view/graph_panel.h"
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

constexpr ImU32 clipColour = IM_COL32(70, 110, 160, 255);
constexpr ImU32 grabbedColour = IM_COL32(110, 160, 220, 255);
constexpr ImU32 tickColour = IM_COL32(200, 200, 200, 120);
constexpr ImU32 playheadColour = IM_COL32(255, 80, 60, 255);
constexpr ImU32 loopColour = IM_COL32(90, 200, 120, 90);
constexpr float loopDragPixels = 4; // less is a click
constexpr float musicHeight = 36;

// A clip time as a source would read the same seconds: a beat between the blob's steps lands
// where a frame first shows it, and is written back as the beat.
std::int32_t clipSteps(double seconds)
{
    std::int32_t raw = 0;
    stepsShownFrom(std::round(seconds * 1e6) / 1e6, "the clip's time", raw);
    return raw;
}

} // namespace

// The strip is drawn on the CPU into a texture when the view moves, and shown as one opaque
// quad: thousands of small cells cost a software rasterizer milliseconds every frame.
// Clips and tracks made and taken out: a clip of the selected node where the menu was opened
// (one bar), a clip copied or deleted, a track added or removed.
void TimelinePanel::drawMenu(EditSession& session, const TempoMap& tempo, StudioPlaces& places)
{
    if (!ImGui::BeginPopup("track menu"))
        return;
    const Menu m = menu_;
    const int selected = session.selected();
    const doc::Document* document = session.document();
    if (m.track >= 0 && m.clip >= 0) {
        if (ImGui::MenuItem("duplicate the clip"))
            session.restructure([&](GraphEdits& e) { return e.duplicateClip(static_cast<std::size_t>(m.track), static_cast<std::size_t>(m.clip)); });
        places.markItem("trackmenu:duplicate");
        if (ImGui::MenuItem("delete the clip"))
            session.restructure([&](GraphEdits& e) { return e.removeClip(static_cast<std::size_t>(m.track), static_cast<std::size_t>(m.clip)); });
        places.markItem("trackmenu:delete");
    } else if (m.track >= 0 && selected > 0 && document) {
        const std::string label = "a clip of the selected node here (one bar)";
        if (ImGui::MenuItem(label.c_str()))
            session.restructure([&](GraphEdits& e) {
                return e.addClip(static_cast<std::size_t>(m.track), selected, clipSteps(m.seconds),
                                 clipSteps(m.seconds + tempo.barSeconds()));
            });
        places.markItem("trackmenu:clip");
    }
    if (m.track >= 0 && ImGui::MenuItem("remove the track"))
        session.restructure([&](GraphEdits& e) { return e.removeTrack(static_cast<std::size_t>(m.track)); });
    places.markItem("trackmenu:remove");
    if (ImGui::MenuItem("add a track"))
        session.restructure([](GraphEdits& e) { return e.addTrack(); });
    places.markItem("trackmenu:add");
    ImGui::EndPopup();
}

void TimelinePanel::drawMusic(ImDrawList* draw, const MusicOverview& music, float width, float top)
{
    const int w = std::max(1, static_cast<int>(width));
    const StripView wanted{view_.firstSecond, view_.pixelsPerSecond, w};
    if (!strip_ || stripView_ != wanted) {
        const PixelImage image = musicStrip(music, view_.firstSecond, view_.pixelsPerSecond, w, static_cast<int>(musicHeight));
        uploadImage(strip_, image, GL_NEAREST);
        stripView_ = wanted;
    }
    const float left = view_.left;
    beginOpaque(*draw);
    draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(strip_.get())), ImVec2(left, top),
                   ImVec2(left + static_cast<float>(w), top + musicHeight));
    endOpaque(*draw);
}

float TimelinePanel::openingHeight(std::size_t tracks)
{
    const TimelineView view = studioView();
    return view.rulerHeight + view.trackHeight * static_cast<float>(std::max<std::size_t>(1, tracks)) + musicHeight + 40;
}

void TimelinePanel::draw(EditSession& session, const TempoMap& tempo, const MusicOverview* music, StudioPlaces& places)
{
    TimeControl& control = session.clock();
    const auto seek = [&](double seconds) { session.seekTo(seconds); };
    const double now = control.time(), end = control.end();
    const doc::Document& document = *session.document();
    const ImGuiIO& io = ImGui::GetIO();
    const float height = openingHeight(document.timeline.size());
    ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - height - statusLineHeight), panelPlacement());
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, height), panelPlacement());
    beginClearedPanel("timeline");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    if (!fitted_ && end > 0) {
        view_.pixelsPerSecond = width / end;
        fitted_ = true;
    }
    view_.left = origin.x;
    view_.top = origin.y;
    const TimelineLayout layout(document, tempo, view_);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float tracksEnd = origin.y + view_.rulerHeight + view_.trackHeight * static_cast<float>(document.timeline.size());
    const float bottom = tracksEnd + (music ? musicHeight : 0);
    draw->PushClipRect(origin, ImVec2(origin.x + width, bottom), true);
    if (music)
        drawMusic(draw, *music, width, tracksEnd);

    for (const RulerTick& tick : layout.ticks(width)) {
        const bool bar = tick.beat == 1;
        if (bar)
            places.mark("bar:" + std::to_string(tick.bar), ImVec2(tick.x, origin.y + view_.rulerHeight / 2));
        draw->AddLine(ImVec2(tick.x, origin.y + (bar ? 0 : view_.rulerHeight / 2)), ImVec2(tick.x, bar ? bottom : origin.y + view_.rulerHeight), tickColour);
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
        places.mark("clipstart:" + which, ImVec2(box.x0 + 1, middle));
        places.mark("clipend:" + which, ImVec2(box.x1 - 1, middle));
    }
    places.mark("ruler", ImVec2(view_.xAt(0), origin.y + view_.rulerHeight / 2));
    for (std::size_t t = 0; t < document.timeline.size(); ++t)
        places.mark("track:" + std::to_string(t),
                    ImVec2(view_.xAt(0) + 0.5f, origin.y + view_.rulerHeight + view_.trackHeight * (static_cast<float>(t) + 0.5f)));
    // The loop, or the one being dragged out, as a band over the ruler.
    const std::optional<double> loopIn = loopDragged_ ? loopFrom_ : control.loopIn();
    const std::optional<double> loopOut = loopDragged_ ? std::optional(view_.secondsAt(io.MousePos.x)) : control.loopOut();
    if (loopIn && loopOut)
        draw->AddRectFilled(ImVec2(view_.xAt(std::min(*loopIn, *loopOut)), origin.y),
                            ImVec2(view_.xAt(std::max(*loopIn, *loopOut)), origin.y + view_.rulerHeight), loopColour);
    draw->PopClipRect();
    // The playhead goes on top of everything, so that the panel itself stays the same while
    // the music plays (and is drawn again only when it changes).
    ImDrawList* front = ImGui::GetForegroundDrawList();
    const float head = view_.xAt(now);
    front->PushClipRect(origin, ImVec2(origin.x + width, bottom), true);
    front->AddLine(ImVec2(head, origin.y), ImVec2(head, bottom), playheadColour, 2);
    front->PopClipRect();

    // The whole area takes the pointer.
    ImGui::InvisibleButton("area", ImVec2(width, bottom - origin.y));
    const float mx = io.MousePos.x, my = io.MousePos.y;
    if (ImGui::IsItemHovered() && io.MouseWheel != 0) {
        if (io.KeyShift)
            view_.firstSecond -= io.MouseWheel * 40 / view_.pixelsPerSecond;
        else
            view_.zoomAround(mx, std::pow(1.25, io.MouseWheel));
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        const TimelineHit hit = layout.hitTest(mx, my);
        if (hit.part == TimelineHit::Ruler) {
            control.setLoop(0, 0);
        } else {
            // The track under the pointer (or none, below the tracks), the clip, the time.
            const float row = (my - origin.y - view_.rulerHeight) / view_.trackHeight;
            menu_ = Menu{row >= 0 && row < static_cast<float>(document.timeline.size()) ? static_cast<int>(row) : -1,
                         hit.part == TimelineHit::Nothing ? -1 : static_cast<int>(hit.clip),
                         snapToBeat(view_.secondsAt(mx), tempo, !io.KeyAlt)};
            ImGui::OpenPopup("track menu");
        }
    }
    drawMenu(session, tempo, places);
    // A node dragged from the graph and let go over a track: a clip of it from the beat there,
    // one bar long.
    std::optional<std::pair<int, int>> dropped; // track, item
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(graphNodePayload)) {
            const float row = (my - origin.y - view_.rulerHeight) / view_.trackHeight;
            int item = 0;
            std::memcpy(&item, payload->Data, sizeof item);
            if (row >= 0 && row < static_cast<float>(document.timeline.size()))
                dropped = std::pair{static_cast<int>(row), item};
        }
        ImGui::EndDragDropTarget();
    }
    if (ImGui::IsItemActivated()) {
        const TimelineHit hit = layout.hitTest(mx, my);
        if (hit.part == TimelineHit::Body || hit.part == TimelineHit::Start || hit.part == TimelineHit::End) {
            const doc::Clip& clip = document.timeline[hit.track].clips[hit.clip];
            grab_ = Grab{hit, view_.secondsAt(mx), clip.start / 1024.0, clip.end / 1024.0};
        } else if (hit.part == TimelineHit::Ruler) {
            loopFrom_ = view_.secondsAt(mx);
            loopDragged_ = false;
        }
    }
    // On the tracks and the music a press seeks and a drag scrubs; on the ruler a drag sets the
    // loop, and only a click (let go where it was pressed) seeks.
    if (ImGui::IsItemActive() && !grab_) {
        if (loopFrom_ && std::abs(view_.xAt(*loopFrom_) - mx) >= loopDragPixels)
            loopDragged_ = true;
        if (!loopFrom_)
            seek(std::clamp(view_.secondsAt(mx), 0.0, end));
    }
    if (loopFrom_ && ImGui::IsItemDeactivated()) {
        const bool snap = !io.KeyAlt;
        if (loopDragged_)
            control.setLoop(snapToBeat(*loopFrom_, tempo, snap), snapToBeat(view_.secondsAt(mx), tempo, snap));
        else
            seek(std::clamp(*loopFrom_, 0.0, end));
        loopFrom_.reset();
        loopDragged_ = false;
    }
    if (grab_ && ImGui::IsItemDeactivated()) {
        const double moved = view_.secondsAt(mx) - grab_->grabbedAt;
        const bool snap = !io.KeyAlt;
        double start = grab_->start, stop = grab_->end;
        if (grab_->hit.part == TimelineHit::Body) {
            // Both ends snap: the times kept are a frame's, a hair off the beat.
            start = snapToBeat(start + moved, tempo, snap);
            stop = snapToBeat(stop + moved, tempo, snap);
        } else if (grab_->hit.part == TimelineHit::Start) {
            start = std::min(snapToBeat(start + moved, tempo, snap), stop);
        } else {
            stop = std::max(snapToBeat(stop + moved, tempo, snap), start);
        }
        const TimelineHit hit = grab_->hit;
        grab_.reset();
        if (std::abs(moved) * view_.pixelsPerSecond >= 2)
            session.setClipTimes(hit.track, hit.clip, clipSteps(std::max(0.0, start)), clipSteps(std::max(0.0, stop)));
    }
    if (dropped) {
        const double start = snapToBeat(view_.secondsAt(mx), tempo, !io.KeyAlt);
        const auto [track, item] = *dropped;
        session.restructure([&](GraphEdits& e) {
            return e.addClip(static_cast<std::size_t>(track), item, clipSteps(start), clipSteps(start + tempo.barSeconds()));
        });
    }
    ImGui::End();
}

} // namespace zf
