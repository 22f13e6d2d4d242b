/*
 * Holds back a quit while edits are unsaved and asks what to do with them. allows() judges each
 * event: it lets the quit through, swallows it or raises the question. Within a frame,
 * closePopupsEscaped() does the closing an Escape asked for, and draw() shows the question until a
 * button settles it. The flags carry a decision from the event to the frame.
 */
#include "studio_view/quit_question.h"

#include <imgui.h>
#include <imgui_internal.h> // ClosePopupsOverWindow

#include <utility>

#include "studio/edit_session.h"
#include "studio_view/places.h"

namespace zf {

bool QuitQuestion::allows(const SDL_Event& event, const EditSession& session)
{
    const bool escape = event.type == SDL_KEYDOWN;
    // With the question already up, another close of the window is refused and leaves it standing;
    // only the key event quits, and marks the edits as discarded.
    if (asked_) {
        discarded_ = escape;
        return escape;
    }
    if (escape && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
        closePopups_ = true;
        return false;
    }
    if (escape && ImGui::GetIO().WantCaptureKeyboard)
        return false; // a text box closes itself on Escape
    if (!session.hasUnsavedEdits())
        return true;
    asked_ = true;
    return false;
}

void QuitQuestion::closePopupsEscaped()
{
    // The flag is cleared as it is read, so one Escape closes popups in one frame only.
    if (std::exchange(closePopups_, false))
        ImGui::ClosePopupsOverWindow(nullptr, false);
}

bool QuitQuestion::draw(EditSession& session, StudioPlaces& places)
{
    if (!asked_)
        return false;
    bool quit = false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("quit?", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
    ImGui::TextUnformatted("There are unsaved edits.");
    if (ImGui::Button("save and quit")) {
        quit = session.save();
        asked_ = quit; // a save that could not write everything keeps the studio open
    }
    places.markItem("quit:save");
    ImGui::SameLine();
    if (ImGui::Button("quit without saving"))
        quit = discarded_ = true;
    places.markItem("quit:discard");
    ImGui::SameLine();
    if (ImGui::Button("stay"))
        asked_ = false;
    places.markItem("quit:stay");
    ImGui::TextDisabled("%s", "Esc again: quit without saving");
    ImGui::End();
    return quit;
}

} // namespace zf
