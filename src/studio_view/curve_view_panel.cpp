/*
 * Draws one ImGui window that shows either a field's animation curves, with keys to edit, or a
 * plot of a node's value. Each frame draw() looks the target up again in the session's document
 * and hands over to drawCurves() or drawPlot(). In drawCurves(), paint() evaluates the running
 * operators, takePointer() turns mouse and Delete into session calls, and drawShapePopup() works
 * on the selected key. A key drag lives in drag_ and is laid over a copy of the curves until the
 * button is let go.
 */
#include "studio_view/curve_view_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "graph/animation_operator.h"
#include "graph/field_access.h"
#include "graph/float_operator.h"
#include "graph/type_ids.h"
#include "playback/demo_run.h"
#include "studio/edit_session.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/tempo_map.h"
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

// Key times, key values and shape numbers are stored as whole steps of 1/1024, so 512 stands for
// 0.5. Multiplying by this reads them, and toSteps() goes the other way.
constexpr double step = 1.0 / 1024;
constexpr ImU32 componentColours[] = {IM_COL32(240, 90, 80, 255), IM_COL32(110, 220, 100, 255),
                                      IM_COL32(100, 150, 255, 255), IM_COL32(230, 230, 230, 255)};
constexpr ImU32 tickColour = IM_COL32(200, 200, 200, 70);
constexpr ImU32 playheadColour = IM_COL32(255, 80, 60, 255);
constexpr float rulerHeight = 16;

// Rounds to the nearest step: 0.3 is 307.2 steps and becomes 307.
std::int32_t toSteps(double v) { return static_cast<std::int32_t>(std::lround(v * 1024)); }

// Bar lines (numbered where there is room) and beat lines where beats are 8 pixels apart, at
// the music times that the local times of the view are.
void drawRuler(ImDrawList* draw, const CurveView& view, const ClipClock& clock, const TempoMap& tempo)
{
    const double from = clock.musicAt(view.firstLocal), to = clock.musicAt(view.lastLocal);
    // A beat's length is in music seconds, and dividing by the clock's scale gives local ones. At
    // scale 1, a beat of 0.5 s in a view 600 pixels wide over 12 s takes 25 pixels.
    const double beatPixels = tempo.beatSeconds() / clock.scale * view.width / (view.lastLocal - view.firstLocal);
    // Keeps bar numbers more than 40 pixels apart: bars of 100 pixels give 1, so every bar is
    // numbered; bars of 15 pixels give 2 + 1 = 3, so every third is, 45 pixels apart.
    const int labelEvery = std::max(1, static_cast<int>(40 / (beatPixels * tempo.beatsPerBar)) + 1);
    // The bar that the left edge falls in, whose line may lie outside and be clipped. Bars count
    // from 1, so a view reaching back before the music starts at bar 1.
    const int firstBar = std::max(1, static_cast<int>(std::floor(from / tempo.barSeconds())) + 1);
    for (int bar = firstBar; tempo.barStart(bar) <= to; ++bar) {
        for (int beat = 0; beat < tempo.beatsPerBar; ++beat) {
            if (beat > 0 && beatPixels < 8)
                break;
            const float x = view.xAt(clock.localAt(tempo.barStart(bar) + beat * tempo.beatSeconds()));
            draw->AddLine(ImVec2(x, view.top - (beat == 0 ? rulerHeight : rulerHeight / 3)), ImVec2(x, view.top + view.height),
                          tickColour);
        }
        if ((bar - 1) % labelEvery == 0)
            draw->AddText(ImVec2(view.xAt(clock.localAt(tempo.barStart(bar))) + 2, view.top - rulerHeight),
                          IM_COL32(200, 200, 200, 200), std::to_string(bar).c_str());
    }
}

const char* fieldName(const doc::Node& node, std::size_t field)
{
    return OperatorCatalog::standard().layout(node.typeId)->fields[field].name.c_str();
}

} // namespace

// Drops what belongs to the curve or node shown so far. The target itself stays, so the next
// draw() starts on it with a new fit and an empty plot.
void CurveViewPanel::reset()
{
    view_.reset();
    drag_.reset();
    selected_.reset();
    message_.clear();
    plot_.clear();
}

void CurveViewPanel::draw(EditSession& session, const TempoMap& tempo, StudioPlaces& places)
{
    if (!target_ || !session.document())
        return;
    const double now = session.clock().time();
    const std::vector<const doc::Node*> nodes = doc::itemTable(session.document()->graph);
    // The item number indexes the table, and an edit may have left the graph without it. Item 0 is
    // refused as well.
    if (target_->item <= 0 || static_cast<std::size_t>(target_->item) >= nodes.size()) {
        close();
        return;
    }
    const doc::Node& node = *nodes[static_cast<std::size_t>(target_->item)];
    const std::string label = node.label.empty() ? "#" + std::to_string(target_->item) : node.label;
    const std::string title = target_->plot ? "plot: " + label : "curve: " + label + "." + fieldName(node, target_->field);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(16, display.y * 0.35f), panelPlacement());
    ImGui::SetNextWindowSize(ImVec2(620, 260), panelPlacement());
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so position and size survive a
    // change of title.
    if (ImGui::Begin((title + "###curve view").c_str(), &open)) {
        // Session calls may throw, for instance on an edit they refuse. Catching here, inside
        // Begin and End, lets the window still be ended and the message be shown in it.
        try {
            if (target_->plot)
                drawPlot(session, tempo, now);
            else
                drawCurves(session, tempo, now, places);
        } catch (const std::exception& e) {
            // A drag cut short has already been sent to the running project by playCurve(), so the
            // drag is dropped and the written curve is played again.
            drag_.reset();
            message_ = e.what();
            if (!target_->plot)
                session.playWritten(target_->item, target_->field);
        }
        if (!message_.empty())
            ImGui::TextWrapped("%s", message_.c_str());
    }
    ImGui::End();
    if (!open)
        close();
}

void CurveViewPanel::drawCurves(EditSession& session, const TempoMap& tempo, double now, StudioPlaces& places)
{
    const Target target = *target_;
    const doc::Document& document = *session.document();
    const doc::Field& field = doc::itemTable(document.graph)[static_cast<std::size_t>(target.item)]->fields.at(target.field);
    if (field.mode != ModeAnimated || !field.syncTracks.empty()) {
        ImGui::TextDisabled("no curve here (a sync track's keys are edited in the sync editor)");
        return;
    }
    // A copy, so that the dragged key is drawn at its new place while the document keeps the old
    // one.
    std::vector<doc::Curve> curves = field.curves;
    if (drag_) {
        doc::Key& key = curves[drag_->key.component].keys[drag_->key.key];
        key.time = drag_->time;
        key.value = drag_->value;
    }
    const ClipClock clock = clipClockOf(document, target.item);
    ImGui::TextDisabled("double click: add a key   Delete: remove the selected one   right click: its shape");

    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 area(std::max(50.0f, ImGui::GetContentRegionAvail().x), std::max(50.0f, ImGui::GetContentRegionAvail().y - 4));
    // The fit follows the curves every frame except during a drag. Fitting then would change the
    // scale under the pointer, and the key would run away from it.
    if (!view_ || !drag_)
        view_ = fitCurves(curves, at.x, at.y + rulerHeight, area.x, area.y - rulerHeight);
    // Even with the fit held, the canvas follows the window's position and size.
    view_->left = at.x;
    view_->top = at.y + rulerHeight;
    view_->width = area.x;
    view_->height = area.y - rulerHeight;
    const CurveView& view = *view_;

    // The running project and the document's table share item numbers, so the same index finds the
    // operator that plays this node.
    Operator& running = *session.run().project().items.at(static_cast<std::size_t>(target.item));
    const Canvas canvas{view, curves, running, clock, tempo};
    paint(canvas, now, places);
    // The drawing above leaves ImGui's layout alone; this button takes up the area and catches the
    // mouse. takePointer() asks about the last item, so no other widget may come between the two.
    ImGui::InvisibleButton("canvas", area);
    places.mark("curveview", ImVec2(at.x + area.x / 2, view.top + view.height / 2));
    takePointer(canvas, session, field);
    drawShapePopup(session);
}

// The ruler, each curve as the engine evaluates it (every other pixel) with its keys, the
// playhead.
void CurveViewPanel::paint(const Canvas& canvas, double now, StudioPlaces& places) const
{
    // All positions come from this view, whose top is the curves' top edge. The ruler lies above
    // it, which is why the clip rectangle starts rulerHeight higher.
    const CurveView& view = canvas.view;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(view.left, view.top - rulerHeight), ImVec2(view.left + view.width, view.top + view.height), true);
    drawRuler(draw, view, canvas.clock, canvas.tempo);
    for (std::size_t c = 0; c < canvas.curves.size(); ++c) {
        // Colours repeat after the fourth component.
        const ImU32 colour = componentColours[c % std::size(componentColours)];
        // A component without a running curve gets no line, but its keys are still drawn from the
        // document's copy.
        if (AnimationOperator* curve = fieldCurve(canvas.running, target_->field, c)) {
            std::vector<ImVec2> points;
            for (float x = view.left; x <= view.left + view.width; x += 2)
                points.emplace_back(x, view.yAt(curve->evaluate(static_cast<float>(view.localAt(x)))));
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, 1.5f);
        }
        const std::vector<doc::Key>& keys = canvas.curves[c].keys;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const ImVec2 p(view.xAt(keys[k].time * step), view.yAt(keys[k].value * step));
            const bool chosen = selected_ && selected_->component == c && selected_->key == k;
            draw->AddRectFilled(ImVec2(p.x - 3, p.y - 3), ImVec2(p.x + 4, p.y + 4), chosen ? IM_COL32(255, 220, 60, 255) : colour);
            places.mark("curvekey:" + std::to_string(c) + ":" + std::to_string(k), p);
        }
    }
    // now is music time while the view is in the clip's local time, so the playhead goes through
    // the clock as the ruler does.
    const float head = view.xAt(canvas.clock.localAt(now));
    draw->AddLine(ImVec2(head, view.top - rulerHeight), ImVec2(head, view.top + view.height), playheadColour, 1.5f);
    draw->PopClipRect();
}

// What the pointer and Delete do to the keys: a drag plays as it goes, and what is let go,
// added or removed goes to the session.
void CurveViewPanel::takePointer(const Canvas& canvas, EditSession& session, const doc::Field& field)
{
    const Target target = *target_;
    const CurveView& view = canvas.view;
    const ImGuiIO& io = ImGui::GetIO();
    const float mx = io.MousePos.x, my = io.MousePos.y;
    const std::optional<KeyHit> hit = hitKey(view, canvas.curves, mx, my);
    // The pointer's time is moved to the nearest beat unless Alt is held. Both dragged and added
    // keys use it.
    const double local = snapLocalToBeat(view.localAt(mx), canvas.clock, canvas.tempo, !io.KeyAlt);
    if (ImGui::IsItemActivated() && hit) {
        selected_ = hit;
        const doc::Key& key = canvas.curves[hit->component].keys[hit->key];
        // The drag remembers the key's own time and value and where the pointer was pressed, so
        // that the movement is measured from there. Time and value start out unchanged, which lets
        // a plain click be told from a drag.
        drag_ = Drag{*hit, KeyDrag{key.time, key.value, mx, my}, key.time, key.value};
    }
    if (ImGui::IsItemActive() && drag_) {
        // A key stays between its neighbours: the keys of a curve are in time order.
        const std::vector<doc::Key>& keys = field.curves[drag_->key.component].keys;
        const std::size_t k = drag_->key.key;
        // The limits come from the document's keys, not from the canvas copy that holds the drag.
        // The first and last keys have no neighbour on one side and are left free there by the
        // integer limits.
        const std::int32_t earliest = k > 0 ? keys[k - 1].time : std::numeric_limits<std::int32_t>::min();
        const std::int32_t latest = k + 1 < keys.size() ? keys[k + 1].time : std::numeric_limits<std::int32_t>::max();
        std::tie(drag_->time, drag_->value) = draggedKey(view, drag_->from, mx, my, local, earliest, latest);
        // Built from the document's curve each frame, so movements do not add up.
        doc::Curve moved = field.curves[drag_->key.component];
        moved.keys[k].time = drag_->time;
        moved.keys[k].value = drag_->value;
        session.playCurve(target.item, target.field, drag_->key.component, moved);
    }
    if (ImGui::IsItemDeactivated() && drag_) {
        const Drag done = *drag_;
        drag_.reset();
        const doc::Key& was = field.curves[done.key.component].keys[done.key.key];
        // A press that only selected the key makes no edit. The running project was still given a
        // curve by playCurve(), so the written one is put back.
        if (done.time != was.time || done.value != was.value) {
            view_.reset();
            session.setKey(target.item, target.field, done.key.component, done.key.key, done.time, done.value);
        } else {
            session.playWritten(target.item, target.field);
        }
        // field and the canvas were read before the edit, so nothing more is done with them this
        // frame.
        return;
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !hit) {
        view_.reset();
        // The selection is an index into the keys, and a new key shifts those after it.
        selected_.reset();
        session.addKey(target.item, target.field, nearestCurve(canvas, local, my), toSteps(local), toSteps(view.valueAt(my)));
        return;
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hit) {
        selected_ = hit;
        ImGui::OpenPopup("key shape");
        return;
    }
    // The focus test keeps a Delete meant for another window from removing a key here.
    if (selected_ && ImGui::IsWindowFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))) {
        const KeyHit gone = *selected_;
        view_.reset();
        selected_.reset();
        session.removeKey(target.item, target.field, gone.component, gone.key);
    }
}

// The component whose curve passes nearest the pointer's height at `local`.
std::size_t CurveViewPanel::nearestCurve(const Canvas& canvas, double local, float y) const
{
    // Distances are compared in pixels. If no component has a running curve, component 0 is the
    // answer.
    std::size_t nearest = 0;
    float distance = 1e30f;
    for (std::size_t c = 0; c < canvas.curves.size(); ++c)
        if (AnimationOperator* curve = fieldCurve(canvas.running, target_->field, c)) {
            const float d = std::abs(canvas.view.yAt(curve->evaluate(static_cast<float>(local))) - y);
            if (d < distance) {
                distance = d;
                nearest = c;
            }
        }
    return nearest;
}

// The selected key's interpolation kinds and shape, each change written at once (a drag when
// let go).
void CurveViewPanel::drawShapePopup(EditSession& session)
{
    if (!ImGui::BeginPopup("key shape"))
        return;
    const Target target = *target_;
    // Read again from the session, because takePointer() may have changed the document earlier in
    // the same frame.
    const doc::Field& field = doc::itemTable(session.document()->graph)[static_cast<std::size_t>(target.item)]->fields[target.field];
    // The popup can outlast its key, so the selection is checked against the curves as they are
    // now. EndPopup() is still due on this path, since BeginPopup() returned true.
    if (!selected_ || selected_->component >= field.curves.size() || selected_->key >= field.curves[selected_->component].keys.size()) {
        ImGui::EndPopup();
        return;
    }
    const KeyHit key = *selected_;
    doc::Key shape = field.curves[key.component].keys[key.key];
    bool changed = false;
    // The stored kind is an index into interpolationNames, so it must stay below that table's
    // size; the entries offered are the table's own.
    const auto kind = [&](const char* label, std::uint8_t& value) {
        if (ImGui::BeginCombo(label, interpolationNames[value])) {
            for (std::uint8_t k = 0; k < std::size(interpolationNames); ++k)
                if (ImGui::Selectable(interpolationNames[k], k == value)) {
                    value = k;
                    changed = true;
                }
            ImGui::EndCombo();
        }
    };
    kind("in", shape.inKind);
    kind("out", shape.outKind);
    for (auto [label, number] : {std::pair{"tension", &shape.tension}, std::pair{"bias", &shape.bias},
                                 std::pair{"continuity", &shape.continuity}}) {
        float value = static_cast<float>(*number * step);
        if (ImGui::SliderFloat(label, &value, -1, 1, "%.3f"))
            *number = toSteps(value);
        changed |= ImGui::IsItemDeactivatedAfterEdit();
    }
    // Closed before the session is called, so that an exception from setKeyShape() cannot leave
    // the popup open in ImGui's stack.
    ImGui::EndPopup();
    if (!changed)
        return;
    session.setKeyShape(target.item, target.field, key.component, key.key, shape);
}

// A float node's value over the seconds around the playhead, from the session's plot (which
// says how it is made without changing what plays).
void CurveViewPanel::drawPlot(EditSession& session, const TempoMap& tempo, double now)
{
    Operator& running = *session.run().project().items.at(static_cast<std::size_t>(target_->item));
    FloatOperator* value = running.asFloat();
    if (!value) {
        ImGui::TextDisabled("this node gives no float value");
        return;
    }
    // Comes before the values and from() are read, as it may move the window or start it again.
    plot_.update(session.run().project(), target_->item, now);
    const std::vector<float>& values = plot_.values();
    float low = 1e30f, high = -1e30f;
    for (float v : values)
        if (!std::isnan(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    // low is still above high when the window holds no number at all; the current value then gives
    // the range.
    if (low > high)
        low = high = value->getValue();
    ImGui::Text("%.4g at %.2f s   (%.4g .. %.4g %s)", value->getValue(), now, low, high,
                plot_.recorded() ? "as played: something under it keeps state, so it is not run at other times"
                                 : "over the seconds around it");
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 area(std::max(50.0f, ImGui::GetContentRegionAvail().x), std::max(50.0f, ImGui::GetContentRegionAvail().y - 4));
    // A tenth of the range is left free above and below: values from 0 to 5 are shown from -0.5 to
    // 5.5. The minimum keeps a constant value from giving a view of no height.
    const double margin = std::max(1e-3, (high - low) / 10.0);
    // The edges follow the plot's window rather than now, since the plot moves in steps and the
    // playhead can be a little off its middle.
    const double from = plot_.from(), to = from + 2 * ValuePlot::halfSpan;
    const CurveView view{from, to, low - margin, high + margin, at.x, at.y + rulerHeight, area.x, area.y - rulerHeight};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(at, ImVec2(at.x + area.x, at.y + area.y), true);
    // The plot runs on the playhead's own time and not on a clip's, hence the default clock.
    drawRuler(draw, view, ClipClock{}, tempo);
    // Runs of values, broken where none was recorded.
    std::vector<ImVec2> points;
    const auto flush = [&] {
        // A line needs two points, so a lone value between gaps is not drawn.
        if (points.size() > 1)
            draw->AddPolyline(points.data(), static_cast<int>(points.size()), componentColours[3], 0, 1.5f);
        points.clear();
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isnan(values[i])) {
            flush();
            continue;
        }
        points.emplace_back(view.xAt(from + static_cast<double>(i) * plot_.step()), view.yAt(values[i]));
    }
    // The last run has no gap after it to end it.
    flush();
    const float head = view.xAt(now);
    draw->AddLine(ImVec2(head, at.y), ImVec2(head, at.y + area.y), playheadColour, 1.5f);
    draw->PopClipRect();
    // Takes up the drawn area in the layout, so that a message from draw() comes below it.
    ImGui::Dummy(area);
}

} // namespace zf
