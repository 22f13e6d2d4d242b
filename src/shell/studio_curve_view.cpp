/*
 * Draws and edits the curves of one animated field, or plots a float node around the playhead, in
 * a single ImGui window. draw() finds the target in the compiled document and passes it to
 * drawCurves or drawPlot. A drag changes only the running operator until the key is let go; the
 * source is written through the editor after that, and playField then puts the compiled curves
 * back into the run. The view's scale, the drag and the selected key persist between frames, and
 * an exception from an edit becomes the message in the window.
 */
#include "shell/studio_curve_view.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "graph/animation_operator.h"
#include "graph/field_access.h"
#include "graph/float_operator.h"
#include "graph/type_ids.h"
#include "playback/demo_run.h"
#include "project/sync/track_curve.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/tempo_map.h"

namespace zf {

namespace {

// Keys store times and values as whole numbers of 1/1024: 1.5 is stored as 1536, and multiplying
// by this step brings it back.
constexpr double step = 1.0 / 1024;
constexpr ImU32 componentColours[] = {IM_COL32(240, 90, 80, 255), IM_COL32(110, 220, 100, 255),
                                      IM_COL32(100, 150, 255, 255), IM_COL32(230, 230, 230, 255)};
constexpr ImU32 tickColour = IM_COL32(200, 200, 200, 70);
constexpr ImU32 playheadColour = IM_COL32(255, 80, 60, 255);
constexpr float rulerHeight = 16;
constexpr double plotSeconds = 4; // either side of the playhead

// Rounds to the nearest step: 0.3 * 1024 = 307.2 becomes 307.
std::int32_t toSteps(double v) { return static_cast<std::int32_t>(std::lround(v * 1024)); }

// Bar lines (numbered where there is room) and beat lines where beats are 8 pixels apart, at
// the music times that the local times of the view are.
void drawRuler(ImDrawList* draw, const CurveView& view, const ClipClock& clock, const TempoMap& tempo)
{
    const double from = clock.musicAt(view.firstLocal), to = clock.musicAt(view.lastLocal);
    // Beat length in local seconds times pixels per local second. With 0.5 s beats, scale 1 and
    // 600 pixels showing 6 s, a beat is 50 pixels wide.
    const double beatPixels = tempo.beatSeconds() / clock.scale * view.width / (view.lastLocal - view.firstLocal);
    // Leaves out bar numbers that would crowd. At 50 pixels a beat and 4 beats a bar, 40 / 200
    // truncates to 0, plus 1 labels every bar; at 2 pixels a beat, 40 / 8 + 1 labels every sixth.
    const int labelEvery = std::max(1, static_cast<int>(40 / (beatPixels * tempo.beatsPerBar)) + 1);
    // Bars count from 1. A view from 5 s with 2 s bars gives floor(2.5) + 1 = 3, and a view
    // reaching back before the start still begins at bar 1.
    const int firstBar = std::max(1, static_cast<int>(std::floor(from / tempo.barSeconds())) + 1);
    for (int bar = firstBar; tempo.barStart(bar) <= to; ++bar) {
        for (int beat = 0; beat < tempo.beatsPerBar; ++beat) {
            if (beat > 0 && beatPixels < 8)
                break;
            const float x = view.xAt(clock.localAt(tempo.barStart(bar) + beat * tempo.beatSeconds()));
            // Bar lines rise through the whole ruler and other beats through a third of it; both
            // run down across the curves.
            draw->AddLine(ImVec2(x, view.top - (beat == 0 ? rulerHeight : rulerHeight / 3)), ImVec2(x, view.top + view.height),
                          tickColour);
        }
        if ((bar - 1) % labelEvery == 0)
            draw->AddText(ImVec2(view.xAt(clock.localAt(tempo.barStart(bar))) + 2, view.top - rulerHeight),
                          IM_COL32(200, 200, 200, 200), std::to_string(bar).c_str());
    }
}

// Field positions in a node match those in its class layout. The layout is dereferenced unchecked,
// so the node's type must be in the catalog.
const char* fieldName(const doc::Node& node, std::size_t field)
{
    return OperatorCatalog::standard().layout(node.typeId)->fields[field].name.c_str();
}

} // namespace

// Replaces the curve in the running project only; the source is not touched. A component without a
// running curve is skipped, and an item number outside the project throws.
void playCurve(DemoRun& run, int item, std::size_t field, std::size_t component, const doc::Curve& curve)
{
    if (AnimationOperator* running = fieldCurve(*run.project().items.at(static_cast<std::size_t>(item)), field, component)) {
        running->setCurve(sync::animationKeys(curve), curve.before, curve.after);
        running->invalidate();
    }
}

void StudioCurveView::reset()
{
    view_.reset();
    drag_.reset();
    selected_.reset();
    message_.clear();
    plot_.clear();
    // Far enough from any playhead time that the next plot is sampled anew. The target itself is
    // kept.
    plotAt_ = -1e9;
}

void StudioCurveView::draw(SourceEditor& editor, DemoRun& run, const TempoMap& tempo, double now, StudioPlaces& places)
{
    if (!target_)
        return;
    const std::vector<const doc::Node*> nodes = doc::itemTable(editor.compiled().document.graph);
    // An edit can shorten the item table, so the number is checked every frame, and the view
    // closes when it no longer names an item.
    if (target_->item <= 0 || static_cast<std::size_t>(target_->item) >= nodes.size()) {
        close();
        return;
    }
    const doc::Node& node = *nodes[static_cast<std::size_t>(target_->item)];
    const std::string label = node.label.empty() ? "#" + std::to_string(target_->item) : node.label;
    const std::string title = target_->plot ? "plot: " + label : "curve: " + label + "." + fieldName(node, target_->field);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(16, display.y * 0.35f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(620, 260), ImGuiCond_FirstUseEver);
    bool open = true;
    // ImGui takes the window's identity from the part after ###, so position and size survive when
    // the title changes with the target.
    if (ImGui::Begin((title + "###curve view").c_str(), &open)) {
        try {
            if (target_->plot)
                drawPlot(run, tempo, now);
            else
                drawCurves(editor, run, tempo, now, places);
        } catch (const std::exception& e) {
            // The drag is dropped first, so the next frame does not draw it again. The running
            // curve may still hold the dragged key, so the compiled curves are played back into
            // the run.
            drag_.reset();
            message_ = e.what();
            if (!target_->plot)
                playField(editor, run);
        }
        if (!message_.empty())
            ImGui::TextWrapped("%s", message_.c_str());
    }
    // Runs whatever Begin answered and also after a caught exception, as ImGui requires an End for
    // each Begin.
    ImGui::End();
    if (!open)
        close();
}

void StudioCurveView::drawCurves(SourceEditor& editor, DemoRun& run, const TempoMap& tempo, double now, StudioPlaces& places)
{
    const Target target = *target_;
    const doc::Document& document = editor.compiled().document;
    const doc::Field& field = doc::itemTable(document.graph)[static_cast<std::size_t>(target.item)]->fields.at(target.field);
    if (field.mode != ModeAnimated || !field.syncTracks.empty()) {
        ImGui::TextDisabled("no curve here (a sync track's keys are edited in the sync editor)");
        return;
    }
    // A working copy with the dragged key moved in it, so the picture follows the pointer while
    // the compiled field stays as written.
    std::vector<doc::Curve> curves = field.curves;
    if (drag_) {
        doc::Key& key = curves[drag_->key.component].keys[drag_->key.key];
        key.time = toSteps(drag_->time);
        key.value = toSteps(drag_->value);
    }
    const ClipClock clock = clipClockOf(document, target.item);
    ImGui::TextDisabled("double click: add a key   Delete: remove the selected one   right click: its shape");

    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 area(std::max(50.0f, ImGui::GetContentRegionAvail().x), std::max(50.0f, ImGui::GetContentRegionAvail().y - 4));
    // Refitted every frame except during a drag. If the scale followed the dragged key, the value
    // under a still pointer would change and the key would run away.
    if (!view_ || !drag_)
        view_ = fitCurves(curves, at.x, at.y + rulerHeight, area.x, area.y - rulerHeight);
    // The window may move or change size during a drag, so the pixel rectangle is refreshed even
    // when the time and value ranges are held.
    view_->left = at.x;
    view_->top = at.y + rulerHeight;
    view_->width = area.x;
    view_->height = area.y - rulerHeight;
    const CurveView& view = *view_;

    Operator& running = *run.project().items.at(static_cast<std::size_t>(target.item));
    const Canvas canvas{view, curves, running, clock, tempo};
    paint(canvas, now, places);
    // Covers the drawn area and catches the mouse. takePointer asks ImGui about the last item, so
    // no other widget may be added between the two.
    ImGui::InvisibleButton("canvas", area);
    places.mark("curveview", ImVec2(at.x + area.x / 2, view.top + view.height / 2));
    // A key let go, added or removed: the running curves are the compiled ones (an edit the
    // project refused leaves them as they were written).
    if (takePointer(canvas, editor, run, field))
        playField(editor, run);
    drawShapePopup(editor, run);
}

// The ruler, each curve as the engine evaluates it (every other pixel) with its keys, the
// playhead.
void StudioCurveView::paint(const Canvas& canvas, double now, StudioPlaces& places) const
{
    const CurveView& view = canvas.view;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(view.left, view.top - rulerHeight), ImVec2(view.left + view.width, view.top + view.height), true);
    drawRuler(draw, view, canvas.clock, canvas.tempo);
    for (std::size_t c = 0; c < canvas.curves.size(); ++c) {
        const ImU32 colour = componentColours[c % std::size(componentColours)];
        // Drawn from the running operator, which takePointer keeps up to date during a drag, so
        // the line shows what the demo plays.
        if (AnimationOperator* curve = fieldCurve(canvas.running, target_->field, c)) {
            std::vector<ImVec2> points;
            // Pixel columns are turned into local times; a width of 600 gives 301 points.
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
    // `now` is music time, while the view's axis is the clip's local time, hence the conversion.
    const float head = view.xAt(canvas.clock.localAt(now));
    draw->AddLine(ImVec2(head, view.top - rulerHeight), ImVec2(head, view.top + view.height), playheadColour, 1.5f);
    draw->PopClipRect();
}

// What the pointer and Delete do to the keys; answers whether the source was written.
bool StudioCurveView::takePointer(const Canvas& canvas, SourceEditor& editor, DemoRun& run, const doc::Field& field)
{
    const Target target = *target_;
    const CurveView& view = canvas.view;
    const ImGuiIO& io = ImGui::GetIO();
    const float mx = io.MousePos.x, my = io.MousePos.y;
    const std::optional<KeyHit> hit = hitKey(view, canvas.curves, mx, my);
    const double local = snapLocalToBeat(view.localAt(mx), canvas.clock, canvas.tempo, !io.KeyAlt);
    // Pressing on a key selects it and starts the drag. Pressing on an empty place starts none, so
    // the blocks below that need a drag do nothing.
    if (ImGui::IsItemActivated() && hit) {
        selected_ = hit;
        const doc::Key& key = canvas.curves[hit->component].keys[hit->key];
        drag_ = Drag{*hit, key.time * step, key.value * step};
    }
    if (ImGui::IsItemActive() && drag_) {
        // A key stays between its neighbours: the keys of a curve are in time order.
        const std::vector<doc::Key>& keys = field.curves[drag_->key.component].keys;
        const std::size_t k = drag_->key.key;
        // The limits come from the compiled neighbours and are inclusive: between keys at 1.0 and
        // 2.0, a pointer at 2.3 gives 2.0. The first and last key are open on their outer side.
        drag_->time = std::clamp(local, k > 0 ? keys[k - 1].time * step : -1e9, k + 1 < keys.size() ? keys[k + 1].time * step : 1e9);
        // Rounded to the stored grid at once, so the value shown is the one that will be written:
        // 0.3 becomes 307 / 1024.
        drag_->value = std::round(view.valueAt(my) * 1024) / 1024;
        // Starts from the compiled curve in every frame, so the moves do not add up.
        doc::Curve moved = field.curves[drag_->key.component];
        moved.keys[k].time = toSteps(drag_->time);
        moved.keys[k].value = toSteps(drag_->value);
        playCurve(run, target.item, target.field, drag_->key.component, moved);
    }
    if (ImGui::IsItemDeactivated() && drag_) {
        const Drag done = *drag_;
        // Cleared before the editor is called, so the drag is over even if the edit throws.
        drag_.reset();
        const doc::Key& was = field.curves[done.key.component].keys[done.key.key];
        // Compared in stored steps, so a key let go at its old place causes no edit.
        if (toSteps(done.time) != was.time || toSteps(done.value) != was.value) {
            view_.reset();
            editor.setKey(target.item, target.field, done.key.component, done.key.key, toSteps(done.time), toSteps(done.value));
        }
        // True even without an edit, because the run still holds the curve played during the drag
        // and the caller must put the compiled one back.
        return true;
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !hit) {
        view_.reset();
        // A new key shifts the indices of those after it, so the old selection could name a
        // different key.
        selected_.reset();
        editor.addKey(target.item, target.field, nearestCurve(canvas, local, my), toSteps(local), toSteps(view.valueAt(my)));
        return true;
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hit) {
        selected_ = hit;
        // Opened here and begun in drawShapePopup under the same name and in the same window;
        // ImGui would not match them otherwise. Nothing is written yet, hence false.
        ImGui::OpenPopup("key shape");
        return false;
    }
    // Needs the window's focus, so that Delete pressed elsewhere removes no key.
    if (selected_ && ImGui::IsWindowFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Delete))) {
        const KeyHit gone = *selected_;
        view_.reset();
        // The index is copied and the selection cleared, since after the removal it would name the
        // next key or none.
        selected_.reset();
        editor.removeKey(target.item, target.field, gone.component, gone.key);
        return true;
    }
    return false;
}

// The component whose curve passes nearest the pointer's height at `local`.
std::size_t StudioCurveView::nearestCurve(const Canvas& canvas, double local, float y) const
{
    // Component 0 is the answer when no component has a running curve. On equal distance the
    // earlier one stays.
    std::size_t nearest = 0;
    float distance = 1e30f;
    for (std::size_t c = 0; c < canvas.curves.size(); ++c)
        if (AnimationOperator* curve = fieldCurve(canvas.running, target_->field, c)) {
            // Measured in pixels on screen, so the choice matches what the user sees at the
            // current scale.
            const float d = std::abs(canvas.view.yAt(curve->evaluate(static_cast<float>(local))) - y);
            if (d < distance) {
                distance = d;
                nearest = c;
            }
        }
    return nearest;
}

void StudioCurveView::playField(const SourceEditor& editor, DemoRun& run) const
{
    // Looked up afresh, because an edit may have replaced the compiled document and with it the
    // field the caller was using.
    const doc::Field& field =
        doc::itemTable(editor.compiled().document.graph)[static_cast<std::size_t>(target_->item)]->fields[target_->field];
    for (std::size_t c = 0; c < field.curves.size(); ++c)
        playCurve(run, target_->item, target_->field, c, field.curves[c]);
}

// The selected key's interpolation kinds and shape, each change written at once (a drag when
// let go).
void StudioCurveView::drawShapePopup(SourceEditor& editor, DemoRun& run)
{
    if (!ImGui::BeginPopup("key shape"))
        return;
    const Target target = *target_;
    const doc::Field& field = doc::itemTable(editor.compiled().document.graph)[static_cast<std::size_t>(target.item)]->fields[target.field];
    // The key may have gone since the popup was opened. The popup must still be ended, because
    // BeginPopup answered true.
    if (!selected_ || selected_->component >= field.curves.size() || selected_->key >= field.curves[selected_->component].keys.size()) {
        ImGui::EndPopup();
        return;
    }
    const KeyHit key = *selected_;
    // A copy for the widgets to change; the document itself changes only through setKeyShape.
    doc::Key shape = field.curves[key.component].keys[key.key];
    bool changed = false;
    // The kind indexes the name table directly, so a stored value must be below the table's size.
    // Picking an entry marks the shape as changed in the same frame.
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
        // Stored in 1/1024 steps like times and values, so the slider's range of -1 to 1
        // corresponds to -1024 to 1024.
        float value = static_cast<float>(*number * step);
        if (ImGui::SliderFloat(label, &value, -1, 1, "%.3f"))
            *number = toSteps(value);
        changed |= ImGui::IsItemDeactivatedAfterEdit();
    }
    // Ended before the edit, so that an exception from the editor cannot leave ImGui's popup open.
    ImGui::EndPopup();
    if (!changed)
        return;
    editor.setKeyShape(target.item, target.field, key.component, key.key, shape);
    playField(editor, run);
}

// A float node's value over the seconds around the playhead, its clips brought to each time
// (with the music's spectrum as it is now), then back to the playhead's.
void StudioCurveView::drawPlot(DemoRun& run, const TempoMap& tempo, double now)
{
    Operator& running = *run.project().items.at(static_cast<std::size_t>(target_->item));
    FloatOperator* value = running.asFloat();
    if (!value) {
        ImGui::TextDisabled("this node gives no float value");
        return;
    }
    DemoContext& context = *run.project().context;
    // Changes the shared context: it sets the time and updates the clips active then, so that the
    // node's inputs belong to that moment. Whoever calls it for another time must call it again
    // for the playhead.
    const auto evaluateAt = [&](double seconds) {
        const auto t = static_cast<float>(seconds);
        context.setTime(t);
        for (const Clip* clip : context.activeClipsAt(t))
            clip->update(t);
        return value->getValue();
    };
    constexpr int samples = 161;
    // Sampling evaluates the node 161 times, so it is repeated only when the playhead has moved
    // more than 0.1 s either way; until then the old samples are drawn.
    if (std::abs(now - plotAt_) > 0.1) {
        plotFrom_ = now - plotSeconds;
        // 161 samples make 160 intervals: 8 s / 160 = 0.05 s.
        plotStep_ = 2 * plotSeconds / (samples - 1);
        plot_.assign(samples, 0);
        // Near the start the window reaches below zero and is held at 0. With the playhead at 1 s
        // it begins at -3 s, so samples 0 to 60 all show the value at time 0.
        for (int i = 0; i < samples; ++i)
            plot_[static_cast<std::size_t>(i)] = evaluateAt(std::max(0.0, plotFrom_ + i * plotStep_));
        // Brings the context and clips back to the playhead; without it the rest of the frame
        // would see the last sample's time.
        evaluateAt(now);
        plotAt_ = now;
    }
    const auto [low, high] = std::minmax_element(plot_.begin(), plot_.end());
    ImGui::Text("%.4g at %.2f s   (%.4g .. %.4g over %.0f s around it)", value->getValue(), now, *low, *high, 2 * plotSeconds);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 area(std::max(50.0f, ImGui::GetContentRegionAvail().x), std::max(50.0f, ImGui::GetContentRegionAvail().y - 4));
    // A tenth of the range above and below, but at least 0.001, so that a constant value still
    // gets a range of more than zero: a steady 2 is shown from 1.999 to 2.001.
    const double margin = std::max(1e-3, (*high - *low) / 10.0);
    const CurveView view{plotFrom_, plotFrom_ + 2 * plotSeconds, *low - margin, *high + margin, at.x, at.y + rulerHeight,
                         area.x, area.y - rulerHeight};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(at, ImVec2(at.x + area.x, at.y + area.y), true);
    // The plot's axis is already in music seconds, so the ruler gets a default clock instead of a
    // clip's.
    drawRuler(draw, view, ClipClock{}, tempo);
    std::vector<ImVec2> points;
    for (std::size_t i = 0; i < plot_.size(); ++i)
        points.emplace_back(view.xAt(plotFrom_ + static_cast<double>(i) * plotStep_), view.yAt(plot_[i]));
    draw->AddPolyline(points.data(), static_cast<int>(points.size()), componentColours[3], 0, 1.5f);
    // Placed at the current time rather than the time of sampling, so it can drift up to 0.1 s
    // from the middle before the next sampling.
    const float head = view.xAt(now);
    draw->AddLine(ImVec2(head, at.y), ImVec2(head, at.y + area.y), playheadColour, 1.5f);
    draw->PopClipRect();
    // Draw list calls take no room in the layout, so this reserves the area and a message below
    // does not land on the plot.
    ImGui::Dummy(area);
}

} // namespace zf
