/*
 * Shows the node graph as boxes and wires on a canvas that pans and zooms, and turns pointer and
 * key input into structural edits of the source. Each frame, draw refreshes the scene if the
 * source revision moved, measures the canvas, paints wires and boxes, then handles input and the
 * popups. Painting and hit tests share pan_, zoom_ and origin_ through toScreen and toWorld, so
 * what is seen is what is hit. A press records a drag_, and its release decides the edit. Edits go
 * through the session's restructure, and the scene follows them on a later frame through the
 * revision.
 */
#include "studio_view/graph_panel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "graph/type_ids.h"
#include "playback/demo_run.h"
#include "project/factory.h"
#include "project/project_loader.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/tempo_map.h"
#include "studio/edit_session.h"
#include "project/input_fit.h"
#include "studio/live_project.h"
#include "studio/name_search.h"
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

// Screen pixels at zoom 1 and above; zoomed out, the dots shrink with the zoom.
constexpr float slotRadius = 5;
// Wider than the dot, so that it is easy to hit: 9 pixels at zoom 1 or more, 4.5 at zoom 0.5.
// Unscaled, it is also how far an input must be dragged before it is changed.
constexpr float grabDistance = 9;
// Zoomed out, a dot's reach shrinks with the box, so that a click on a small box selects it.
float reach(float zoom) { return grabDistance * std::min(zoom, 1.0f); }

ImU32 familyColour(Family f)
{
    switch (f) {
    case Family::Value: return IM_COL32(70, 78, 96, 255);
    case Family::Bitmap: return IM_COL32(64, 104, 72, 255);
    case Family::Mesh: return IM_COL32(112, 88, 52, 255);
    case Family::Spline: return IM_COL32(100, 70, 110, 255);
    case Family::Render: return IM_COL32(52, 92, 120, 255);
    case Family::Scene: return IM_COL32(120, 64, 64, 255);
    }
    return IM_COL32(80, 80, 80, 255);
}

const char* familyName(Family f)
{
    switch (f) {
    case Family::Value: return "values";
    case Family::Bitmap: return "bitmaps";
    case Family::Mesh: return "meshes";
    case Family::Spline: return "splines";
    case Family::Render: return "render operators";
    case Family::Scene: return "scene nodes";
    }
    return "";
}

float distance(ImVec2 a, ImVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

void wire(ImDrawList& draw, ImVec2 from, ImVec2 to, ImU32 colour, float thickness)
{
    // The wire leaves upwards and arrives from below. Its control points lie half the height
    // difference away, but at least 24 pixels: ends 200 apart bend by 100, ends 20 apart by 24.
    const float bend = std::max(24.0f, std::abs(to.y - from.y) * 0.5f);
    // A wire wholly outside the view costs its shapes all the same: it is left out.
    const ImVec2 low = draw.GetClipRectMin(), high = draw.GetClipRectMax();
    // The curve stays within the hull of its control points, so widening the vertical range by the
    // bend is enough: no visible wire is dropped.
    if (std::max(from.x, to.x) < low.x || std::min(from.x, to.x) > high.x ||
        std::max(from.y, to.y) + bend < low.y || std::min(from.y, to.y) - bend > high.y)
        return;
    draw.AddBezierCubic(from, ImVec2(from.x, from.y - bend), ImVec2(to.x, to.y + bend), to, colour, thickness, 16);
}

// Every class this build can create, by name.
const std::vector<const TypeInfo*>& creatableClasses()
{
    // Built once, on the first call, and kept for the rest of the run. An id needs both a type
    // entry and an operator class to be listed.
    static const std::vector<const TypeInfo*> classes = [] {
        std::vector<const TypeInfo*> out;
        for (int id = 0; id < 1024; ++id)
            if (const TypeInfo* t = findType(id); t && operatorClasses().has(id))
                out.push_back(t);
        std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return std::strcmp(a->name, b->name) < 0; });
        return out;
    }();
    return classes;
}

} // namespace

ImVec2 GraphPanel::toScreen(GraphPoint p) const
{
    // World units to screen pixels: with origin 10, pan 100 and zoom 0.5, world x 140 lands at 10
    // + 40 * 0.5 = 30.
    return ImVec2(origin_.x + (p.x - pan_.x) * zoom_, origin_.y + (p.y - pan_.y) * zoom_);
}

GraphPoint GraphPanel::toWorld(ImVec2 p) const
{
    // The exact inverse of toScreen. It divides by the zoom, which must stay above zero; the
    // clamps on zoom_ keep it at 0.1 or more.
    return {pan_.x + (p.x - origin_.x) / zoom_, pan_.y + (p.y - origin_.y) / zoom_};
}

std::size_t GraphPanel::inputCount(int item) const
{
    const GraphSceneNode* n = scene_->nodeOf(item);
    return n ? n->inputs : 0;
}

// Slot `slot` of `slots` along the box's bottom edge; the last is the free one, for a new input.
ImVec2 GraphPanel::slotAt(const GraphSceneNode& n, std::size_t slot, std::size_t slots) const
{
    // Slots are spread evenly with a gap at both ends: a box 200 wide with two inputs has three
    // slots, at 50, 100 and 150. Callers pass the input count plus one, and drawing and hit tests
    // must agree on it.
    const float x = n.at.x + n.width * static_cast<float>(slot + 1) / static_cast<float>(slots + 1);
    return toScreen({x, n.at.y + n.height});
}

// Outputs sit in the middle of the top edge and inputs along the bottom, so data runs upwards.
ImVec2 GraphPanel::outputAt(const GraphSceneNode& n) const { return toScreen({n.at.x + n.width / 2, n.at.y}); }

std::optional<GraphPanel::Slot> GraphPanel::slotUnder(ImVec2 pointer) const
{
    // The free slot is tested as well, so a result may carry a slot index equal to the input
    // count. Generated nodes have no slots to hit.
    for (const GraphSceneNode& n : scene_->nodes()) {
        if (n.generated)
            continue;
        const std::size_t slots = inputCount(n.item) + 1;
        for (std::size_t s = 0; s < slots; ++s)
            if (distance(slotAt(n, s, slots), pointer) <= reach(zoom_))
                return Slot{n.item, s};
    }
    return std::nullopt;
}

int GraphPanel::boxUnder(ImVec2 pointer) const
{
    const GraphPoint p = toWorld(pointer);
    // Boxes are painted in list order, so searching backwards finds the topmost one where they
    // overlap. The 0 returned below means no box.
    for (auto n = scene_->nodes().rbegin(); n != scene_->nodes().rend(); ++n)
        if (p.x >= n->at.x && p.x <= n->at.x + n->width && p.y >= n->at.y && p.y <= n->at.y + n->height)
            return n->item;
    return 0;
}

void GraphPanel::frame(GraphBox box)
{
    // The minimum of 1 avoids a division by zero for an empty box.
    const float w = std::max(box.x1 - box.x0, 1.0f), h = std::max(box.y1 - box.y0, 1.0f);
    // Leaves 20 pixels free on each side and takes the tighter axis: a box of 1000 by 200 in a
    // canvas of 840 by 440 gets min(0.8, 2) = 0.8. The lower clamp also catches a canvas narrower
    // than the margins.
    zoom_ = std::clamp(std::min((size_.x - 40) / w, (size_.y - 40) / h), 0.1f, 1.5f);
    // Puts the middle of the box in the middle of the canvas; half the canvas is divided by the
    // new zoom, so zoom_ must be set first.
    pan_ = {(box.x0 + box.x1) / 2 - size_.x / 2 / zoom_, (box.y0 + box.y1) / 2 - size_.y / 2 / zoom_};
}

void GraphPanel::draw(EditSession& session, StudioPlaces& places)
{
    if (!open_ || !session.document())
        return;
    const std::string path = session.editor() ? session.editor()->files().front() : std::string();
    // Another main file means another scene with its own stored places, and the view is framed
    // afresh.
    if (!scene_ || scenePath_ != path) {
        scene_.emplace(path.empty() ? std::string() : GraphScene::placesPathFor(path));
        scenePath_ = path;
        framed_ = false;
    }
    // Taken again only when the source changed: an edit, an undo, a reread.
    if (const std::uint64_t revision = session.editor() ? session.editor()->revision() : 0;
        revision != sceneRevision_ || scene_->nodes().empty()) {
        scene_->update(*session.document());
        sceneRevision_ = revision;
    }

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, display.y * 0.45f), panelPlacement());
    ImGui::SetNextWindowSize(ImVec2(std::max(display.x - inspectorWidth, 200.0f), display.y * 0.35f), panelPlacement());
    // The canvas fills the window edge to edge and paints its own background: a software
    // rasterizer pays for every blended pixel, and the window's would be painted over.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const bool shown = ImGui::Begin("graph", &open_,
                                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoBackground);
    // The padding is taken by Begin, so it is dropped at once; left on, it would also reach the
    // popups drawn later.
    ImGui::PopStyleVar();
    if (!shown) {
        // Dear ImGui wants an End for every Begin, even one that returned false, so the early
        // returns call it too.
        ImGui::End();
        return;
    }
    // toScreen, toWorld and frame depend on these two, so they are set before anything is placed
    // or hit this frame.
    origin_ = ImGui::GetCursorScreenPos();
    size_ = ImGui::GetContentRegionAvail();
    // Too small to work in; Dear ImGui also refuses an invisible button of zero size.
    if (size_.x < 20 || size_.y < 20) {
        ImGui::End();
        return;
    }
    if (!framed_) {
        // At a readable size: the selected node's tree, or the graph's top left corner.
        const GraphBox all = scene_->bounds();
        zoom_ = 0.8f;
        pan_ = {all.x0 - 20, all.y0 - 20};
        // Centres the selected node across the canvas and leaves 40 world units above it. At zoom
        // 0.8 a canvas 800 wide shows 1000 units, so the left edge lies 500 left of the node's
        // middle.
        if (const GraphSceneNode* n = scene_->nodeOf(session.selected()))
            pan_ = {n->at.x + n->width / 2 - size_.x / 2 / zoom_, n->at.y - 40};
        framed_ = true;
    }
    // A node selected elsewhere (the inspector, a node just made) is brought into view.
    if (session.selected() != shown_) {
        // Remembered at once, so the view moves at most once per selection and the user can then
        // pan away from the node.
        shown_ = session.selected();
        if (const GraphSceneNode* n = scene_->nodeOf(shown_)) {
            const ImVec2 a = toScreen(n->at), b = toScreen({n->at.x + n->width, n->at.y + n->height});
            // A node already wholly in view does not move the canvas; one that is even partly
            // outside is centred.
            if (a.x < origin_.x || a.y < origin_.y || b.x > origin_.x + size_.x || b.y > origin_.y + size_.y)
                pan_ = {n->at.x + n->width / 2 - size_.x / 2 / zoom_, n->at.y + n->height / 2 - size_.y / 2 / zoom_};
        }
    }
    // Takes the mouse for the whole canvas, so a drag here does not move the window. The drag
    // source below and handlePointer's hover test both refer to this item; a widget added in
    // between would take its place.
    ImGui::InvisibleButton("canvas", size_,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    // A box dragged out of the graph carries its node: the timeline takes it as a clip.
    if (drag_ && drag_->kind == Drag::Box && ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
        // Dear ImGui copies the bytes, so the payload stays valid after drag_ is cleared.
        ImGui::SetDragDropPayload(graphNodePayload, &drag_->item, sizeof drag_->item);
        ImGui::Text("%s: drop it on a track for a clip", scene_->nodeOf(drag_->item)->title.c_str());
        ImGui::EndDragDropSource();
    }
    places.mark("graph", ImVec2(origin_.x + size_.x - 30, origin_.y + size_.y - 30));
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.PushClipRect(origin_, ImVec2(origin_.x + size_.x, origin_.y + size_.y), true);
    draw.AddRectFilled(origin_, ImVec2(origin_.x + size_.x, origin_.y + size_.y), IM_COL32(22, 24, 28, 255));
    // Wires go first so that the boxes cover them.
    drawWires(draw);
    drawBoxes(draw, session, places);
    draw.PopClipRect();

    // Input comes after the painting, so a pan, zoom or edit made here shows on the next frame,
    // and the boxes are not drawn from a scene that changes halfway.
    handlePointer(session);
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
        handleKeys(session);
    // Popups are found by an id made from the window's id stack, so they are begun in the same
    // window that opened them.
    drawPalette(session, places);
    drawBoxMenu(session, places);
    drawDeleteQuestion(session, places);
    ImGui::End();
}

void GraphPanel::drawWires(ImDrawList& draw) const
{
    for (const GraphWire& w : scene_->wires()) {
        const GraphSceneNode* from = scene_->nodeOf(w.from);
        const GraphSceneNode* to = scene_->nodeOf(w.to);
        if (!from || !to)
            continue;
        // A field link ends halfway up the left edge, in a thin blue line, as it belongs to no
        // input slot.
        if (w.kind == GraphWire::Field) {
            wire(draw, outputAt(*from), toScreen({to->at.x, to->at.y + to->height / 2}), IM_COL32(110, 150, 220, 150), 1);
            continue;
        }
        const ImU32 colour = w.kind == GraphWire::Input ? IM_COL32(190, 190, 190, 220) : IM_COL32(230, 160, 60, 110);
        // The extra slot is the free one; without it the wire ends would miss the dots drawn by
        // drawBoxes.
        wire(draw, outputAt(*from), slotAt(*to, w.slot, inputCount(w.to) + 1), colour, 1.5f);
    }
    // While a connection is dragged, a line runs from the output or input it started at to the
    // pointer.
    if (drag_ && (drag_->kind == Drag::Wire || drag_->kind == Drag::Input)) {
        const ImVec2 start = drag_->kind == Drag::Wire ? outputAt(*scene_->nodeOf(drag_->item))
                                                       : slotAt(*scene_->nodeOf(drag_->item), drag_->slot,
                                                                inputCount(drag_->item) + 1);
        draw.AddLine(start, ImGui::GetMousePos(), IM_COL32(255, 230, 120, 255), 2);
    }
}

void GraphPanel::drawBoxes(ImDrawList& draw, EditSession& session, StudioPlaces& places)
{
    const int selected = session.selected();
    const Project& project = session.run().project();
    const ImVec2 end(origin_.x + size_.x, origin_.y + size_.y);
    for (const GraphSceneNode& n : scene_->nodes()) {
        GraphPoint at = n.at;
        // The dragged box is painted under the pointer while the scene keeps its old place until
        // release. Pixels are divided by the zoom: 40 pixels at zoom 0.5 move it 80 units.
        if (drag_ && drag_->kind == Drag::Box && drag_->item == n.item) {
            const ImVec2 mouse = ImGui::GetMousePos();
            at = {drag_->start.x + (mouse.x - drag_->grabbed.x) / zoom_, drag_->start.y + (mouse.y - drag_->grabbed.y) / zoom_};
        }
        const ImVec2 a = toScreen(at), b = toScreen({at.x + n.width, at.y + n.height});
        // Boxes outside the canvas are skipped whole, so they leave no marks in places either.
        if (b.x < origin_.x || b.y < origin_.y || a.x > end.x || a.y > end.y)
            continue;
        draw.AddRectFilled(a, b, familyColour(n.family), 4 * zoom_);
        if (n.item == selected)
            draw.AddRect(a, b, IM_COL32(255, 220, 90, 255), 4 * zoom_, 0, 2.5f);
        else if (n.generated)
            draw.AddRect(a, b, IM_COL32(140, 140, 140, 160), 4 * zoom_);
        // A strip down the left edge shows that the node has clips.
        if (!n.clips.empty())
            draw.AddRectFilled(ImVec2(a.x, a.y), ImVec2(a.x + 5 * zoom_, b.y), IM_COL32(240, 200, 80, 255), 2);
        // Text keeps its font size whatever the zoom, so it is dropped when the box gets too small
        // for it: the class name first, then the title.
        if (zoom_ > 0.45f) {
            draw.AddText(ImVec2(a.x + 8 * zoom_, a.y + 3 * zoom_), IM_COL32(240, 240, 240, 255), n.title.c_str());
            if (n.title != n.className && zoom_ > 0.7f)
                draw.AddText(ImVec2(a.x + 8 * zoom_, a.y + 17 * zoom_), IM_COL32(190, 190, 190, 255), n.className.c_str());
        }
        // Only boxes taller than the plain height have room for a thumbnail. The index is checked
        // because the picture comes from the running project, not from the scene.
        if (n.height > graphBoxHeight && zoom_ > 0.3f && static_cast<std::size_t>(n.item) < project.items.size())
            thumbnails_.draw(draw, n.item, *project.items[static_cast<std::size_t>(n.item)],
                             toScreen({at.x + 6, at.y + graphBoxHeight}), toScreen({at.x + n.width - 6, at.y + n.height - 6}));
        // Generated nodes get no input dots. On the others the last dot is the free slot, painted
        // darker.
        const std::size_t slots = n.generated ? 0 : inputCount(n.item) + 1;
        for (std::size_t s = 0; s < slots; ++s)
            draw.AddCircleFilled(slotAt(n, s, slots), slotRadius * std::min(zoom_, 1.0f),
                                 s + 1 == slots ? IM_COL32(120, 120, 120, 255) : IM_COL32(230, 230, 230, 255));
        draw.AddCircleFilled(outputAt(n), slotRadius * std::min(zoom_, 1.0f), IM_COL32(255, 230, 120, 255));
        const std::string& name = n.key;
        places.mark("box:" + name, ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2));
        places.mark("out:" + name, outputAt(n));
        for (std::size_t s = 0; s < slots; ++s)
            places.mark("slot:" + name + ":" + std::to_string(s), slotAt(n, s, slots));
    }
}

void GraphPanel::handlePointer(EditSession& session)
{
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = ImGui::GetMousePos();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered && io.MouseWheel != 0) {
        // Taken before the zoom changes, so that the world point under the pointer stays there.
        // With origin and pan 0, zoom 1 and the mouse at 230, one wheel step gives zoom 1.15 and
        // pan 230 - 200 = 30.
        const GraphPoint before = toWorld(mouse);
        zoom_ = std::clamp(zoom_ * std::pow(1.15f, io.MouseWheel), 0.1f, 3.0f);
        pan_ = {before.x - (mouse.x - origin_.x) / zoom_, before.y - (mouse.y - origin_.y) / zoom_};
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        // What a press grabs is tried in order: an output dot, a filled input, a box, then the
        // empty canvas, which pans. Dots come first because they overlap the box edges. A press on
        // a free slot falls through to the box.
        const GraphSceneNode* out = nullptr;
        for (const GraphSceneNode& n : scene_->nodes())
            if (!n.generated && distance(outputAt(n), mouse) <= reach(zoom_))
                out = &n;
        const std::optional<Slot> slot = slotUnder(mouse);
        if (out) {
            drag_ = Drag{Drag::Wire, out->item, 0, mouse, {}};
        } else if (slot && slot->slot < inputCount(slot->item)) {
            drag_ = Drag{Drag::Input, slot->item, slot->slot, mouse, {}};
        } else if (const int box = boxUnder(mouse)) {
            session.select(box);
            drag_ = Drag{Drag::Box, box, 0, mouse, scene_->nodeOf(box)->at};
        } else {
            drag_ = Drag{Drag::Pan, 0, 0, mouse, pan_};
        }
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Middle))
        drag_ = Drag{Drag::Pan, 0, 0, mouse, pan_};
    if (drag_ && drag_->kind == Drag::Pan) {
        // Worked out from where the drag began rather than added up frame by frame, so rounding
        // does not build up.
        pan_ = {drag_->start.x - (mouse.x - drag_->grabbed.x) / zoom_, drag_->start.y - (mouse.y - drag_->grabbed.y) / zoom_};
    }
    // Not tied to hovering, so a drag let go outside the canvas ends as well.
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left) || ImGui::IsMouseReleased(ImGuiMouseButton_Middle);
    if (drag_ && released) {
        // Copied and cleared first, so no drag is left pointing at a node that the edit below may
        // remove or renumber.
        const Drag d = *drag_;
        drag_.reset();
        const std::optional<Slot> slot = slotUnder(mouse);
        const int box = boxUnder(mouse);
        const bool inside = mouse.x >= origin_.x && mouse.y >= origin_.y && mouse.x <= origin_.x + size_.x &&
                            mouse.y <= origin_.y + size_.y;
        // A move of 3 pixels or less counts as a click and pins nothing; a box let go outside the
        // canvas, such as one dropped on the timeline, keeps its place here.
        if (d.kind == Drag::Box && inside && distance(mouse, d.grabbed) > 3) {
            try {
                scene_->pin(d.item, {d.start.x + (mouse.x - d.grabbed.x) / zoom_, d.start.y + (mouse.y - d.grabbed.y) / zoom_});
            } catch (const std::exception&) {
                // The place is kept for this session; the side file could not be written.
            }
        } else if (d.kind == Drag::Wire) {
            // A dot under the pointer wins over the box it sits on. Dropped on the box itself, the
            // wire goes to the free slot, whose index is the input count. A node is not connected
            // to itself.
            if (slot && slot->item != d.item)
                session.restructure([&](GraphEdits& e) { return e.connect(d.item, slot->item, slot->slot); });
            else if (box && box != d.item)
                session.restructure([&](GraphEdits& e) { return e.connect(d.item, box, inputCount(box)); });
        } else if (d.kind == Drag::Input && distance(mouse, d.grabbed) > grabDistance) {
            if (slot && slot->item == d.item && slot->slot != d.slot)
                session.restructure([&](GraphEdits& e) {
                    const std::vector<InputSlot> inputs = e.inputsOf(d.item);
                    // The free slot lies one past the inputs, so dropping there means the last
                    // place: with three inputs, slot 3 becomes 2.
                    const std::size_t to = std::min(slot->slot, inputs.size() - 1);
                    if (inputs[d.slot].child < 0 || inputs[to].child < 0)
                        throw std::invalid_argument("an input from the links section keeps its place: edit its line");
                    return e.moveChild(d.item, static_cast<std::size_t>(inputs[d.slot].child),
                                       static_cast<std::size_t>(inputs[to].child));
                });
            else if (!slot)
                session.restructure([&](GraphEdits& e) { return e.disconnect(d.item, d.slot); });
        }
    }
    // Menus open when the right button is let go, as Dear ImGui's own context menus do: the
    // press that a popup opened on would close it again at the frame's end.
    if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) {
        // Both filled and free slots open the palette here, limited to the family that slot takes.
        if (const std::optional<Slot> slot = slotUnder(mouse)) {
            const GraphSceneNode* n = scene_->nodeOf(slot->item);
            palette_ = Palette{slot->item, slot->slot, inputFamily(findType(n->className.c_str())->id, slot->slot)};
            ImGui::OpenPopup("palette");
        } else if (const int box = boxUnder(mouse)) {
            // The selection stays: a preview window opening for a new one would take the focus,
            // which closes the menu.
            menuItem_ = box;
            // The text box edits this buffer in place, so it starts from the current title, cut to
            // fit if too long.
            std::snprintf(rename_, sizeof rename_, "%s", scene_->nodeOf(box)->title.c_str());
            ImGui::OpenPopup("box menu");
        } else {
            // With no parent set, the class chosen becomes a new root.
            palette_ = Palette{};
            ImGui::OpenPopup("palette");
        }
    }
}

void GraphPanel::handleKeys(EditSession& session)
{
    ImGuiIO& io = ImGui::GetIO();
    // While a text box has the keyboard, Delete, F and the rest belong to it.
    if (io.WantTextInput)
        return;
    const int selected = session.selected();
    const GraphSceneNode* node = scene_->nodeOf(selected);
    if (ImGui::IsKeyPressed(SDL_SCANCODE_TAB, false)) {
        palette_ = Palette{};
        // With an ordinary node selected, the new node is meant for its free slot; otherwise it
        // becomes a root.
        if (node && !node->generated) {
            palette_->parent = selected;
            palette_->slot = inputCount(selected);
            palette_->fits = inputFamily(findType(node->className.c_str())->id, palette_->slot);
        }
        ImGui::OpenPopup("palette");
    }
    if (ImGui::IsKeyPressed(SDL_SCANCODE_HOME, false))
        frame(scene_->bounds());
    if (ImGui::IsKeyPressed(SDL_SCANCODE_F, false) && node)
        frame({node->at.x - 40, node->at.y - 40, node->at.x + node->width + 40, node->at.y + node->height + 40});
    // Everything below acts on the selected node, and a generated one cannot be edited here.
    if (!node || node->generated)
        return;
    if (ImGui::IsKeyPressed(SDL_SCANCODE_DELETE, false)) {
        // A GraphEdits is built only to ask what the deletion would take; nothing is changed yet.
        // An empty list lets the node go at once, otherwise its lines are shown for the user to
        // confirm.
        deletion_ = session.editor() ? GraphEdits(session.editor()->compiled(), session.editor()->texts(),
                                                  session.editor()->files().front(), builtinTempoMap())
                                           .deletion(selected)
                                     : std::vector<std::string>{};
        if (deletion_.empty())
            session.restructure([&](GraphEdits& e) { return e.remove(selected); });
        else {
            deleting_ = selected;
            ImGui::OpenPopup("delete?");
        }
    }
    if (io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_C, false))
        copy(session, selected);
    if (io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_V, false))
        paste(session, 0, 0);
    if (io.KeyCtrl && ImGui::IsKeyPressed(SDL_SCANCODE_D, false))
        session.restructure([&](GraphEdits& e) { return e.duplicate(selected); });
}

void GraphPanel::copy(EditSession& session, int item)
{
    if (!session.editor())
        return;
    const SourceEditor& editor = *session.editor();
    // If the text cannot be made, the clipboard keeps what it held, as it is set only after
    // copyText has returned.
    try {
        const std::string text =
            GraphEdits(editor.compiled(), editor.texts(), editor.files().front(), builtinTempoMap()).copyText(item);
        ImGui::SetClipboardText(text.c_str());
    } catch (const std::exception&) {
    }
}

void GraphPanel::paste(EditSession& session, int parent, std::size_t slot)
{
    const char* text = ImGui::GetClipboardText();
    if (!text || !*text)
        return;
    // Copied because the clipboard's buffer belongs to Dear ImGui and may be replaced by a later
    // call.
    const std::string copied = text;
    const int near = session.selected();
    // With no parent the copy is placed near the selected node; with one, the parent and slot
    // decide and no neighbour is passed.
    session.restructure([&](GraphEdits& e) { return e.paste(copied, parent == 0 ? near : 0, parent, slot); });
}

void GraphPanel::drawPalette(EditSession& session, StudioPlaces& places)
{
    if (!palette_ || !ImGui::BeginPopup("palette")) {
        return;
    }
    if (palette_->fits)
        ImGui::TextDisabled("%s that fit this input", familyName(*palette_->fits));
    // Focus is given once, to the next widget. Repeated every frame, it would keep pulling the
    // keyboard back to the search box.
    if (palette_->focus) {
        ImGui::SetKeyboardFocusHere();
        palette_->focus = false;
    }
    ImGui::SetNextItemWidth(280);
    ImGui::InputTextWithHint("##search", "class or what it does", palette_->search, sizeof palette_->search);
    places.markItem("palette:search");
    ImGui::BeginChild("classes", ImVec2(420, 260));
    int chosen = 0;
    for (const TypeInfo* t : creatableClasses()) {
        // The family is a hard limit; the search text then needs to match either the class name or
        // its purpose.
        if (palette_->fits && familyOf(*t) != *palette_->fits)
            continue;
        const char* purpose = operatorClasses().purpose(t->id);
        if (!nameMatches(palette_->search, t->name) && !nameMatches(palette_->search, purpose))
            continue;
        if (ImGui::Selectable(t->name))
            chosen = t->id;
        places.markItem(std::string("palette:") + t->name);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", purpose);
    }
    ImGui::EndChild();
    // 0 stands for no choice. The edit waits until the list is finished.
    if (chosen != 0) {
        const Palette p = *palette_;
        const int near = session.selected();
        session.restructure([&](GraphEdits& e) {
            // A parent makes the new node its input at the given slot; without one it becomes a
            // root near the selected node.
            return p.parent != 0 ? e.addInput(p.parent, p.slot, chosen) : e.addRoot(chosen, near);
        });
        palette_.reset();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void GraphPanel::drawBoxMenu(EditSession& session, StudioPlaces& places)
{
    if (!ImGui::BeginPopup("box menu"))
        return;
    const int item = menuItem_;
    ImGui::SetNextItemWidth(200);
    const bool renamed = ImGui::InputText("label", rename_, sizeof rename_, ImGuiInputTextFlags_EnterReturnsTrue);
    places.markItem("menu:label");
    if (renamed) {
        const std::string label = rename_;
        session.restructure([&](GraphEdits& e) { return e.rename(item, label); });
        // Enter in a text box does not close the popup, as a menu item would.
        ImGui::CloseCurrentPopup();
    }
    if (ImGui::MenuItem("duplicate", "Ctrl-D"))
        session.restructure([&](GraphEdits& e) { return e.duplicate(item); });
    places.markItem("menu:duplicate");
    if (ImGui::MenuItem("copy", "Ctrl-C"))
        copy(session, item);
    places.markItem("menu:copy");
    // The slot passed is the input count, so the paste goes after the existing inputs.
    if (ImGui::MenuItem("paste as its input"))
        paste(session, item, inputCount(item));
    places.markItem("menu:paste");
    if (ImGui::MenuItem("delete", "Delete")) {
        // Opening the menu left the selection alone, so the node is selected now, before anything
        // about its deletion is shown.
        session.select(item);
        deletion_ = GraphEdits(session.editor()->compiled(), session.editor()->texts(), session.editor()->files().front(),
                               builtinTempoMap())
                        .deletion(item);
        if (deletion_.empty())
            session.restructure([&](GraphEdits& e) { return e.remove(item); });
        else
            deleting_ = item;
    }
    places.markItem("menu:delete");
    ImGui::EndPopup();
    // Opened after EndPopup so that its id belongs to the graph window, where drawDeleteQuestion
    // looks for it. Opened inside the menu, it would get another id and not be found.
    if (deleting_)
        ImGui::OpenPopup("delete?");
}

void GraphPanel::drawDeleteQuestion(EditSession& session, StudioPlaces& places)
{
    if (!ImGui::BeginPopup("delete?"))
        return;
    ImGui::TextUnformatted("Delete these?");
    // The list was made when the deletion was asked for and is only shown here.
    for (const std::string& line : deletion_)
        ImGui::BulletText("%s", line.c_str());
    if (ImGui::Button("delete")) {
        // The item is taken from deleting_ rather than from the selection, which may have changed
        // while the question was open.
        const int item = *deleting_;
        session.restructure([&](GraphEdits& e) { return e.remove(item); });
        deleting_.reset();
        ImGui::CloseCurrentPopup();
    }
    places.markItem("delete:yes");
    ImGui::SameLine();
    if (ImGui::Button("keep")) {
        // Forgetting the item is all that is needed, as nothing has been edited yet.
        deleting_.reset();
        ImGui::CloseCurrentPopup();
    }
    places.markItem("delete:no");
    ImGui::EndPopup();
}

} // namespace zf
