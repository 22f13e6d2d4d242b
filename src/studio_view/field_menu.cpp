/*
 * Draws the right-click menu of one inspector field and hands back the entry picked as a closure,
 * empty when nothing was picked. The entries shown depend on the field's shape, mode and controls,
 * read from the class layout and the document node side by side under the same index. No entry
 * edits while the menu is drawn: the caller runs the closure afterwards, and most closures go
 * through the session's restructure. The closures therefore copy indices, numbers and names, and
 * keep no pointer into the document.
 */
#include "studio_view/field_menu.h"

#include <imgui.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graph/field_access.h"
#include "graph/animation_operator.h"
#include "playback/demo_run.h"
#include "project/project_loader.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/graph_edits.h"
#include "studio/curve_view_layout.h"
#include "studio/edit_session.h"
#include "studio/name_search.h"

namespace zf {

namespace {

// The field's value now, as fixed24 steps per component (what a curve's keys hold).
std::vector<std::int32_t> valueNow(EditSession& session, const doc::Node& node, int item, std::size_t f, double local)
{
    const LayoutField& entry = OperatorCatalog::standard().layout(node.typeId)->fields[f];
    const doc::Field& field = node.fields[f];
    std::vector<std::int32_t> values;
    // An animated field is read from its running curves at the clip's local time, so a new key
    // lands on the curve as it plays. Values are rounded to 1/1024 steps: 0.5 becomes 512. A
    // component without a curve gives 0, which keeps one value per component.
    if (field.mode == ModeAnimated) {
        Operator& running = *session.run().project().items.at(static_cast<std::size_t>(item));
        for (std::size_t c = 0; c < field.curves.size(); ++c) {
            AnimationOperator* curve = fieldCurve(running, f, c);
            values.push_back(curve ? static_cast<std::int32_t>(std::lround(curve->evaluate(static_cast<float>(local)) * 1024))
                                   : 0);
        }
        return values;
    }
    // Fixed numbers are already stored in 1/1024 steps and pass unchanged; whole numbers are
    // scaled, so 3 becomes 3072.
    for (std::int32_t n : field.numbers)
        values.push_back(entry.shape.number == NumberKind::Fixed ? n : n * 1024);
    return values;
}

} // namespace

std::function<void()> drawFieldMenu(EditSession& session, const doc::Node& node, int item, std::size_t f,
                                    StudioPlaces& places)
{
    std::function<void()> chosen;
    const LayoutField& entry = OperatorCatalog::standard().layout(node.typeId)->fields[f];
    if (entry.kind != BlobField::Parameter && entry.kind != BlobField::OwnValue)
        return chosen;
    // This mark and the popup below both refer to the last widget drawn, so no other widget may
    // come between it and this call.
    places.markItem("fieldmenu:" + entry.name);
    if (!ImGui::BeginPopupContextItem("field menu"))
        return chosen;
    const doc::Field& field = node.fields[f];
    const doc::Document& document = *session.document();
    if (field.mode != ModeLinked && field.syncTracks.empty()) {
        if (ImGui::MenuItem("key at the playhead")) {
            const double local = clipClockOf(document, item).localAt(session.clock().time());
            // Key times use the same 1/1024 steps as values: 1.5 into the clip is stored as 1536.
            const std::int32_t time = static_cast<std::int32_t>(std::lround(local * 1024));
            const std::vector<std::int32_t> values = valueNow(session, node, item, f, local);
            chosen = [&session, item, f, time, values] {
                session.restructure([&](GraphEdits& e) { return e.keyAt(item, f, time, values); });
            };
        }
        places.markItem("fieldmenu:key");
    }
    if (entry.shape.isScalar() && ImGui::BeginMenu("link to")) {
        // The labelled nodes that give a float.
        const std::vector<const doc::Node*> nodes = doc::itemTable(document.graph);
        const Project& project = session.run().project();
        // Item 0 is not offered. The size test must come before project.items is indexed, as the
        // document's table may be longer than the running project's.
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            if (nodes[i]->label.empty() || static_cast<int>(i) == item || nodes[i]->generated ||
                i >= project.items.size() || !project.items[i]->asFloat())
                continue;
            if (ImGui::MenuItem(nodes[i]->label.c_str())) {
                const int from = static_cast<int>(i);
                chosen = [&session, item, f, from] {
                    session.restructure([&](GraphEdits& e) { return e.linkField(item, f, from); });
                };
            }
            places.markItem("linkto:" + nodes[i]->label);
        }
        ImGui::EndMenu();
    }
    places.markItem("fieldmenu:link");
    static char track[96] = {};
    ImGui::SetNextItemWidth(180);
    // Enter confirms the name; an empty one is ignored.
    if (ImGui::InputTextWithHint("##sync", "follow a sync track", track, sizeof track, ImGuiInputTextFlags_EnterReturnsTrue) &&
        track[0] != 0) {
        const std::string name = track;
        chosen = [&session, item, f, name] {
            session.restructure([&](GraphEdits& e) { return e.syncField(item, f, name); });
        };
        track[0] = 0;
        // A text box, unlike a menu item, does not close the popup by itself.
        ImGui::CloseCurrentPopup();
    }
    places.markItem("fieldmenu:sync");
    if (entry.shape.isScalar() && field.mode == ModeConstant && field.controls.empty()) {
        if (ImGui::MenuItem("learn a control"))
            chosen = [&session, item, f] { session.learn(item, f); };
        places.markItem("fieldmenu:learn");
    }
    if (entry.shape.isScalar()) {
        if (ImGui::MenuItem("record its control (play; a stop keeps the take)"))
            chosen = [&session, item, f] { session.record(item, f); };
        places.markItem("fieldmenu:record");
    }
    // Offered only for a field that has a line in the source.
    if (field.pos.line != 0 && ImGui::MenuItem("back to its default"))
        chosen = [&session, item, f] { session.restructure([&](GraphEdits& e) { return e.unlinkField(item, f); }); };
    places.markItem("fieldmenu:default");
    ImGui::EndPopup();
    return chosen;
}

} // namespace zf
