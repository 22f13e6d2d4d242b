/*
 * Draws the side panel where a node is found, selected and edited, with its preview, the save
 * state and the session's message below. Each field gets a widget by its kind; while it is held,
 * its numbers live in active_ (an expression's text in typing_) and are played through the
 * session. Once let go, the value is handed up through letGo or textLetGo and reaches the session
 * at the end of drawFields, since that write replaces the document being drawn. The list, the
 * trees and the fields share the session's selection, so a click in one steers the others.
 */
#include "studio_view/inspector_panel.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "graph/type_ids.h"
#include "playback/demo_run.h"
#include "project/project_loader.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_editor.h"
#include "studio/edit_session.h"
#include "studio/name_search.h"
#include "studio_view/curve_view_panel.h"
#include "studio_view/field_menu.h"
#include "studio_view/panel_drawing.h"
#include "studio_view/panel_layout.h"

namespace zf {

namespace {

// A node's place: its label, or its item number (a script's # starts a comment).
std::string nodePlace(const doc::Node& node, int item)
{
    return "node:" + (node.label.empty() ? std::to_string(item) : node.label);
}

// The middle of the first of `count` widgets side by side (a vector's x), from the width the
// next item will take; call before drawing it.
float firstComponentMiddle(std::size_t count)
{
    // The gaps between the widgets come off the width first: for 2 widgets in a width of 208 with
    // gaps of 4, each is 102 wide and the first one's middle is at 51.
    const float inner = ImGui::GetStyle().ItemInnerSpacing.x;
    const auto n = static_cast<float>(count);
    return (ImGui::CalcItemWidth() - inner * (n - 1)) / n / 2;
}

// Marks a point `middle` pixels from the left edge of the item just drawn, halfway down it. It
// reads ImGui's last item, so it must be called before another item is drawn; an item scrolled out
// of sight is not marked.
void markFirstComponent(StudioPlaces& places, const std::string& name, float middle)
{
    if (!ImGui::IsItemVisible())
        return;
    places.mark(name, ImVec2(ImGui::GetItemRectMin().x + middle, (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2));
}

void tooltip(const LayoutField& entry)
{
    if (!entry.note.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", entry.note.c_str());
}

// Edits a constant in place; answers whether the widget changed it this frame.
bool constantWidget(const LayoutField& entry, std::vector<std::int32_t>& numbers, StudioPlaces& places)
{
    // Works on the caller's numbers, which change only when the widget reports an edit. The kind
    // picks the widget: a colour for bytes, a list for a scalar with named values, and drags for
    // the rest.
    const ValueShape& shape = entry.shape;
    const char* label = entry.name.c_str();
    if (shape.number == NumberKind::Byte) {
        float rgba[4];
        for (int i = 0; i < 4; ++i)
            rgba[i] = static_cast<float>(numbers[static_cast<std::size_t>(i)]) / 255.0f;
        if (!ImGui::ColorEdit4(label, rgba))
            return false;
        // Bytes are shown as 0 to 1 and must be rounded on the way back: 128 is shown as about
        // 0.502 and returns as 128, where cutting off the fraction could lose a step. Four numbers
        // are expected here.
        for (int i = 0; i < 4; ++i)
            numbers[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(rgba[i] * 255.0f));
        return true;
    }
    if (!entry.values.empty() && shape.isScalar()) {
        // Stays -1 when the number is none of the named values; the list then shows "(a number)"
        // and the number is kept until a choice is made.
        int current = -1;
        for (std::size_t i = 0; i < entry.values.size(); ++i)
            if (entry.values[i].value == numbers[0])
                current = static_cast<int>(i);
        const char* preview = current >= 0 ? entry.values[static_cast<std::size_t>(current)].name : "(a number)";
        bool changed = false;
        if (ImGui::BeginCombo(label, preview)) {
            for (std::size_t i = 0; i < entry.values.size(); ++i)
            {
                if (ImGui::Selectable(entry.values[i].name, static_cast<int>(i) == current)) {
                    numbers[0] = entry.values[i].value;
                    changed = true;
                }
                // Marked while the list is open, since the choices are drawn only then.
                places.markItem("choice:" + std::string(entry.values[i].name));
            }
            ImGui::EndCombo();
        }
        return changed;
    }
    const int n = static_cast<int>(numbers.size());
    // Whole numbers are dragged in place, with no conversion; the kinds that reach the code below
    // count 1024 to the unit.
    if (shape.number == NumberKind::Int)
        return ImGui::DragScalarN(label, ImGuiDataType_S32, numbers.data(), n, 0.2f);
    std::vector<float> values(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        values[i] = static_cast<float>(numbers[i] / 1024.0);
    if (!ImGui::DragScalarN(label, ImGuiDataType_Float, values.data(), n, 0.01f, nullptr, nullptr, "%.3f"))
        return false;
    // Back to 1024 to the unit, rounded to the nearest: 1536 is shown as 1.500, and a drag to 1.51
    // gives 1546 (from 1546.24).
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<std::int32_t>(std::lround(values[i] * 1024.0));
    return true;
}

} // namespace

InspectorPanel::InspectorPanel(StudioPlaces& places, CurveViewPanel& curves) : places_(places), curves_(curves) {}

bool InspectorPanel::isActive(int item, std::size_t field, bool isKey, std::size_t component, std::size_t key) const
{
    // A constant is held as a whole, so its component and key are not compared; a key is matched
    // by both, because one field can have many keys on several curves.
    return active_ && active_->item == item && active_->field == field && active_->isKey == isKey &&
           (!isKey || (active_->component == component && active_->key == key));
}

void InspectorPanel::drawJournalOffer(EditSession& session)
{
    if (session.offeredJournal().empty() || !session.editor())
        return;
    ImGui::Separator();
    ImGui::TextWrapped("%s", "Unsaved edits from a session that ended without saving them:");
    for (const JournalEntry& e : session.offeredJournal())
        ImGui::BulletText("%s", e.file.c_str());
    // Both buttons are drawn and marked before either acts, so the offered list is not changed
    // while the panel is still drawing from it.
    const bool restore = ImGui::Button("restore them");
    places_.markItem("journal:restore");
    ImGui::SameLine();
    const bool discard = ImGui::Button("discard them");
    places_.markItem("journal:discard");
    if (restore)
        session.restoreJournal();
    else if (discard)
        session.discardJournal();
}

// A save that found the disk's text changed where the edits are: the author chooses whose text
// the file keeps. Either can be undone.
void InspectorPanel::drawConflict(EditSession& session)
{
    const std::vector<std::string> files = session.conflictedFiles();
    if (files.empty())
        return;
    ImGui::Separator();
    ImGui::TextWrapped("%s", "The file changed on disk where your unsaved edits are:");
    for (const std::string& file : files)
        ImGui::BulletText("%s", file.c_str());
    // As with the journal, the choice is carried out after both buttons are drawn and marked, and
    // at most one of the two calls is made in a frame.
    const bool disk = ImGui::Button("take the disk's text");
    places_.markItem("conflict:disk");
    ImGui::SameLine();
    const bool overwrite = ImGui::Button("overwrite the disk");
    places_.markItem("conflict:overwrite");
    if (disk)
        session.takeDiskText();
    else if (overwrite)
        session.overwriteDisk();
}

bool InspectorPanel::takeKey(EditSession& session, int sym, bool ctrl, bool shift)
{
    // True means the key was taken, even when there turns out to be nothing to save or undo.
    // Ctrl-S saves with or without Shift; Ctrl-Z undoes and Ctrl-Shift-Z redoes. Without an editor
    // the key is left to others.
    if (!ctrl || !session.editor() || (sym != SDLK_s && sym != SDLK_z))
        return false;
    if (sym == SDLK_s)
        session.save();
    else if (shift)
        session.redo();
    else
        session.undo();
    return true;
}

// The roots of the clips playing now first, then every labelled node (or every node the search
// finds by label or class).
void InspectorPanel::drawList(EditSession& session)
{
    ImGui::InputText("find", search_, sizeof search_);
    places_.markItem("search");
    const std::string wanted = search_;
    ImGui::BeginChild("nodes", ImVec2(0, 180), true);
    // While searching, the results come first, so that they stay where they are as the clips
    // playing change.
    if (wanted.empty())
        drawPlaying(session);
    doc::forEachNode(session.document()->graph, [&](const doc::Node& node, int item) {
        const std::string name = nodeName(node, item);
        // With an empty search only nodes without a label are skipped; with a search the label no
        // longer matters by itself, and nodes whose name does not match are skipped.
        if (wanted.empty() ? node.label.empty() : !nameMatches(name, wanted))
            return;
        if (ImGui::Selectable(name.c_str(), session.selected() == item))
            session.select(item);
        places_.markItem(nodePlace(node, item));
    });
    if (!wanted.empty())
        drawPlaying(session);
    ImGui::EndChild();
}

// The roots of the clips playing now, each opening into its tree.
void InspectorPanel::drawPlaying(EditSession& session)
{
    const Project& project = session.run().project();
    const std::vector<const doc::Node*> nodes = doc::itemTable(session.document()->graph);
    ImGui::Separator();
    for (const Clip* clip : project.context->activeClipsAt(project.context->getTime())) {
        // The clip holds a running operator, and its position among the project's items is its
        // item number, which is also its index in the document's table. A root that is not found,
        // or lies past the table's end, is passed over.
        const auto at = std::find(project.items.begin(), project.items.end(), clip->root);
        const auto item = static_cast<int>(at - project.items.begin());
        if (at == project.items.end() || static_cast<std::size_t>(item) >= nodes.size())
            continue;
        // Selection 0 means nothing is selected: the root of the first playing clip is then taken,
        // so the fields below have something to show. Later clips in the loop find a selection
        // already made.
        if (session.selected() == 0)
            session.select(item);
        drawTree(session, *nodes[static_cast<std::size_t>(item)], item, nodes, "playing: ");
    }
    ImGui::Separator();
}

// A node and, opened, what it links to and its inputs, each selectable; a clip's tree.
void InspectorPanel::drawTree(EditSession& session, const doc::Node& node, int item,
                              const std::vector<const doc::Node*>& nodes, const std::string& prefix)
{
    // A link with index 0 or less leads nowhere and does not count. A node with no inputs and no
    // such link is drawn as a leaf, without an arrow.
    const bool links = std::any_of(node.fields.begin(), node.fields.end(), [](const doc::Field& f) {
        return f.mode == ModeLinked && f.link.index > 0;
    });
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (node.children.empty() && !links)
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (session.selected() == item)
        flags |= ImGuiTreeNodeFlags_Selected;
    // The item number is the widget's identity, not the text, so a branch stays open when its
    // label changes.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::intptr_t>(item)), flags, "%s%s",
                                        prefix.c_str(), nodeName(node, item).c_str());
    // A click on the arrow only opens or closes the branch; without the second test it would move
    // the selection as well.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        session.select(item);
    // Marked before the return below, so that a closed node has its place too.
    places_.markItem(nodePlace(node, item));
    if (!open)
        return;
    const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
    for (std::size_t f = 0; f < node.fields.size(); ++f) {
        const doc::Field& field = node.fields[f];
        // The index comes from the document, so it is checked against the table before the linked
        // node is named.
        if (field.mode != ModeLinked || field.link.index <= 0 || static_cast<std::size_t>(field.link.index) >= nodes.size())
            continue;
        const std::string text = layout->fields[f].name + " <- link " + nodeName(*nodes[static_cast<std::size_t>(field.link.index)], field.link.index);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(150, 200, 255, 255));
        // The negative identity keeps a link's row apart from the child nodes in the same branch,
        // whose identities are positive item numbers: field 2 of item 3 gets -194. The row pushes
        // no level, so it needs no TreePop.
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::intptr_t>(-item * 64 - static_cast<int>(f))),
                          ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s", text.c_str());
        ImGui::PopStyleColor();
        if (ImGui::IsItemClicked())
            session.select(field.link.index);
    }
    // Items are numbered in tree order: a child's number follows its elder siblings' trees.
    int child = item + 1;
    // If this is item 5 and its first input's tree has 3 nodes, the inputs are items 6 and 9: the
    // step is the whole size of a subtree, not 1.
    for (const doc::Node& c : node.children) {
        drawTree(session, c, child, nodes, "");
        child += doc::treeSize(c);
    }
    // Closes the level that the open node pushed; a closed node pushed none, which is why it
    // returned earlier.
    ImGui::TreePop();
}

// An animated field's keys, each a pair of drags (time, value).
void InspectorPanel::drawKeys(EditSession& session, const doc::Node& node, int item, std::size_t f,
                              std::optional<Active>& letGo)
{
    const LayoutField& entry = OperatorCatalog::standard().layout(node.typeId)->fields[f];
    const doc::Field& field = node.fields[f];
    ImGui::Text("%s = %s", entry.name.c_str(), field.syncTracks.empty() ? "curve" : "sync track");
    tooltip(entry);
    if (!field.syncTracks.empty())
        return; // edited in the sync editor
    ImGui::SameLine();
    if (ImGui::SmallButton("view"))
        curves_.showCurves(item, f);
    places_.markItem("view:" + entry.name);
    for (std::size_t c = 0; c < field.curves.size(); ++c) {
        for (std::size_t k = 0; k < field.curves[c].keys.size(); ++k) {
            const doc::Key& key = field.curves[c].keys[k];
            // While this key is held, its numbers come from active_ and not from the document, so
            // the widget goes on from where the drag has brought it.
            const bool mine = isActive(item, f, true, c, k);
            float tv[2] = {static_cast<float>((mine ? active_->numbers[0] : key.time) / 1024.0),
                           static_cast<float>((mine ? active_->numbers[1] : key.value) / 1024.0)};
            // Component 1, key 2 gets 1002. Identities stay distinct as long as a curve has no
            // more than 1000 keys; the field's own identity is already pushed by drawFields.
            ImGui::PushID(static_cast<int>(c * 1000 + k));
            const std::string label = (field.curves.size() > 1 ? entry.shape.componentNames[c] + " " : "") +
                                      "key " + std::to_string(k);
            // Taken before the drag is drawn, because it depends on the width the next item will
            // get.
            const float middle = firstComponentMiddle(2);
            const bool changed = ImGui::DragFloat2(label.c_str(), tv, 0.01f, 0, 0, "%.3f");
            markFirstComponent(places_, "key:" + entry.name + ":" + std::to_string(c) + ":" + std::to_string(k), middle);
            if (changed) {
                // Only what the drag moved changes: the other number stays as written.
                std::vector<std::int32_t> numbers = mine ? active_->numbers : std::vector<std::int32_t>{key.time, key.value};
                // The shown float is worked out again in the same way, so a number that was not
                // moved compares equal and is skipped. Converting both would alter large numbers:
                // 16777217 does not fit a float's 24 bits and would come back as 16777216.
                for (std::size_t i = 0; i < 2; ++i) {
                    const float shown = static_cast<float>(numbers[i] / 1024.0);
                    if (tv[i] != shown)
                        numbers[i] = static_cast<std::int32_t>(std::lround(tv[i] * 1024.0));
                }
                active_ = Active{item, f, c, k, true, numbers};
                // The session plays a whole curve, so the document's curve is copied and the one
                // key replaced in the copy. The node itself is const here; the edit is written
                // through setKey once the drag ends.
                doc::Curve curve = field.curves[c];
                curve.keys[k].time = numbers[0];
                curve.keys[k].value = numbers[1];
                session.playCurve(item, f, c, curve);
            }
            // The last item is still the drag, as marking its place draws nothing. The edit is
            // copied to letGo before active_ is cleared, so the next frame reads the document
            // again.
            if (ImGui::IsItemDeactivatedAfterEdit() && isActive(item, f, true, c, k)) {
                letGo = active_;
                active_.reset();
            }
            ImGui::PopID();
        }
    }
}

// A constant's widget of its kind; a drag plays at once.
void InspectorPanel::drawConstant(EditSession& session, const doc::Node& node, int item, std::size_t f,
                                  std::optional<Active>& letGo)
{
    const LayoutField& entry = OperatorCatalog::standard().layout(node.typeId)->fields[f];
    const doc::Field& field = node.fields[f];
    // A local copy, taken from the drag in progress if this field is held and otherwise from the
    // document. The widget changes the copy, never the document's numbers.
    std::vector<std::int32_t> numbers = isActive(item, f, false) ? active_->numbers : field.numbers;
    const float middle = firstComponentMiddle(numbers.size());
    // A colour's swatch, which opens its picker, ends the widget's width.
    const float swatch = ImGui::CalcItemWidth() - ImGui::GetFrameHeight() / 2;
    const bool changed = constantWidget(entry, numbers, places_);
    markFirstComponent(places_, "field:" + entry.name, middle);
    // The other components of a vector, side by side, each as wide as the first.
    const float pitch = 2 * middle + ImGui::GetStyle().ItemInnerSpacing.x;
    // With a first middle of 50 and gaps of 4, the pitch is 104, so the next middles are at 154
    // and 258. Colours are left out: they get a mark for their swatch instead.
    if (entry.shape.number != NumberKind::Byte)
        for (std::size_t c = 1; c < numbers.size(); ++c)
            markFirstComponent(places_, "field:" + entry.name + ":" + std::to_string(c), middle + pitch * static_cast<float>(c));
    if (entry.shape.number == NumberKind::Byte)
        markFirstComponent(places_, "swatch:" + entry.name, swatch);
    if (changed) {
        // Remembered across frames, so that the next frame draws the moved value and the release
        // below knows which numbers to hand over.
        active_ = Active{item, f, 0, 0, false, numbers};
        session.playConstant(item, f, numbers);
        // A choice from a list is made at once, not dragged.
        if (!entry.values.empty() && entry.shape.isScalar()) {
            // Clearing active_ here also makes the release test below fail for this field, so one
            // choice is not handed over twice.
            letGo = active_;
            active_.reset();
        }
    }
    tooltip(entry);
    // Reached when a drag or a typed number ends after a change; a widget that was only clicked,
    // with nothing changed, hands nothing over.
    if (ImGui::IsItemDeactivatedAfterEdit() && isActive(item, f, false)) {
        letGo = active_;
        active_.reset();
    }
}

// A field written as an expression: its text, edited as text. Enter or a click elsewhere
// compiles it into the source (refused, with the reason, when it does not compile).
void InspectorPanel::drawExpression(const doc::Node& node, int item, std::size_t f, const std::string& written,
                                    std::optional<Typing>& textLetGo)
{
    const LayoutField& entry = OperatorCatalog::standard().layout(node.typeId)->fields[f];
    // Text being typed takes the place of the written text until the box is left; one expression
    // can be in that state at a time, as typing_ holds a single entry.
    const bool mine = typing_ && typing_->item == item && typing_->field == f;
    std::string text = mine ? typing_->text : written;
    char box[256] = {};
    // std::string::copy adds no terminator, so the last byte of the zeroed buffer is left alone to
    // end the text.
    text.copy(box, sizeof box - 1);
    const bool typed = ImGui::InputText(entry.name.c_str(), box, sizeof box);
    places_.markItem("field:" + entry.name);
    tooltip(entry);
    if (typed)
        typing_ = Typing{item, f, box};
    // Text that ends up the same as the written one is dropped, so passing through the box does
    // not compile the source again. typing_ is cleared either way, and the box goes back to
    // showing the source.
    if (ImGui::IsItemDeactivated() && mine) {
        if (typing_->text != written)
            textLetGo = typing_;
        typing_.reset();
    }
}

void InspectorPanel::drawFields(EditSession& session, int item)
{
    const std::vector<const doc::Node*> nodes = doc::itemTable(session.document()->graph);
    // Items count from 1, with 0 for no selection; a number beyond the document's table is refused
    // too, before it is used as an index.
    if (item <= 0 || static_cast<std::size_t>(item) >= nodes.size())
        return;
    const doc::Node& node = *nodes[static_cast<std::size_t>(item)];
    const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
    // The running operators and the document's nodes share their numbering, so one item number
    // finds both; at() throws if the run has no such item.
    Operator& running = *session.run().project().items.at(static_cast<std::size_t>(item));
    // An edit let go this frame goes to the session last: writing compiles the source again,
    // and the document drawn here is replaced.
    std::optional<Active> letGo;
    std::optional<Typing> textLetGo;
    std::function<void()> menuChoice;
    ImGui::TextUnformatted(nodeName(node, item).c_str());
    if (running.asFloat()) {
        ImGui::SameLine();
        if (ImGui::SmallButton("plot"))
            curves_.showPlot(item);
        places_.markItem("plot");
    }
    // Such a node keeps its name, and its plot button if it has one, but gets no field widgets.
    if (node.generated) {
        ImGui::TextDisabled("%s", "made from a field's expression: edit the expression where it is written");
        return;
    }
    for (std::size_t f = 0; f < node.fields.size(); ++f) {
        const LayoutField& entry = layout->fields[f];
        const doc::Field& field = node.fields[f];
        // Keeps widgets of different fields apart where their labels are the same, such as the
        // "view" button of two animated fields.
        ImGui::PushID(static_cast<int>(f));
        // The order of the cases matters: an expression is looked for before the field's mode, so
        // a field written as one is edited as text whatever its mode is.
        if (entry.kind == BlobField::String || entry.kind == BlobField::Pixels || entry.kind == BlobField::Int32) {
            ImGui::TextDisabled("%s: stored with the node", entry.name.c_str());
        } else if (const std::optional<std::string> written = session.editor()->expressionText(item, f)) {
            drawExpression(node, item, f, *written, textLetGo);
        } else if (field.mode == ModeLinked) {
            ImGui::Text("%s = link", entry.name.c_str());
            ImGui::SameLine();
            // The button appears only for a link that leads somewhere. Selecting takes effect in
            // the next frame's fields, as the node drawn here was fetched at the start.
            if (field.link.index > 0 && ImGui::SmallButton(nodeName(*nodes[static_cast<std::size_t>(field.link.index)], field.link.index).c_str()))
                session.select(field.link.index);
        } else if (field.mode == ModeAnimated) {
            drawKeys(session, node, item, f, letGo);
        } else {
            drawConstant(session, node, item, f, letGo);
        }
        // The menu hands back what was chosen instead of doing it, because the fields still to be
        // drawn refer to the present document.
        if (std::function<void()> chosen = drawFieldMenu(session, node, item, f, places_))
            menuChoice = std::move(chosen);
        // The controls it follows, live.
        for (const std::string& control : field.controls) {
            // A control that has not sent anything has no value, which is told apart from a value
            // of 0.
            const std::optional<double> value = session.controls().value(control);
            const std::string from = session.controls().sourceOf(control);
            if (value)
                ImGui::TextDisabled("  follows %s (%s): %.3f", control.c_str(), from.c_str(), *value);
            else
                ImGui::TextDisabled("  follows %s (%s): nothing heard yet, the default plays", control.c_str(), from.c_str());
        }
        // At most one field is armed, and the line under it says whether it is recording or still
        // waiting for a control to be moved.
        if (const std::optional<EditSession::Armed> armed = session.armed(); armed && armed->item == item && armed->field == f)
            ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "  %s", armed->recording ? "recording" : "learning: move a control");
        ImGui::PopID();
    }
    // Its inputs, to walk down the tree (numbered in tree order, as in drawTree).
    if (!node.children.empty()) {
        ImGui::Separator();
        ImGui::TextDisabled("inputs");
        int child = item + 1;
        // Counted by subtree: at item 2, an input whose tree has 4 nodes is item 3 and the next
        // input is item 7.
        for (std::size_t c = 0; c < node.children.size(); ++c) {
            if (ImGui::Selectable(("  " + nodeName(node.children[c], child)).c_str()))
                session.select(child);
            places_.markItem("input:" + std::to_string(c));
            child += doc::treeSize(node.children[c]);
        }
    }
    // From here on the document may be replaced, which would leave node, nodes and layout pointing
    // into the old one. The calls below therefore use only the copies in textLetGo and letGo,
    // which hold numbers and text. Nothing that reads the node may be added after this line.
    if (menuChoice)
        menuChoice();
    if (textLetGo)
        session.setFieldText(textLetGo->item, textLetGo->field, textLetGo->text);
    // A key's two numbers are its time and value, in that order; a constant passes on all its
    // components at once.
    if (letGo && letGo->isKey)
        session.setKey(letGo->item, letGo->field, letGo->component, letGo->key, letGo->numbers[0], letGo->numbers[1]);
    else if (letGo)
        session.setConstant(letGo->item, letGo->field, letGo->numbers);
}

void InspectorPanel::draw(EditSession& session, float height)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x - inspectorWidth, 0), panelPlacement());
    ImGui::SetNextWindowSize(ImVec2(inspectorWidth, height), panelPlacement());
    beginClearedPanel("inspector");
    if (session.document()) {
        drawList(session);
        // The selection is read after the list is drawn, so a click in the list shows its node's
        // fields in the same frame.
        drawFields(session, session.selected());
        ImGui::Separator();
        // Fetched only now, after drawFields: an edit written there may have brought a new project
        // and a new selection, and references taken earlier might no longer hold.
        const Project& project = session.run().project();
        const int selected = session.selected();
        // The selection may be 0 or lie beyond the items of the project now running; there is no
        // preview then.
        if (selected > 0 && static_cast<std::size_t>(selected) < project.items.size())
            preview_.draw(*project.items[static_cast<std::size_t>(selected)], *project.context, ImGui::GetTime());
        ImGui::TextDisabled("%s", session.hasUnsavedEdits() ? "unsaved changes: Ctrl-S saves" : "saved");
        drawConflict(session);
        drawJournalOffer(session);
    }
    // Outside the test for a document, so that a message can be read even when there is nothing to
    // inspect.
    if (!session.message().empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(session.message().c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
}

} // namespace zf
