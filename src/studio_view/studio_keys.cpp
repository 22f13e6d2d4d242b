/*
 * Turns key presses into changes of the session's clock, and draws the list of keys and mouse
 * actions. A press that seeks, pauses or changes speed falls out of the switch to
 * session.timeJumped(), while one that does not touch the playing time returns first. The help
 * flag is the only state kept here: press() toggles it and drawHelp() reads it each frame.
 */
#include "studio_view/studio_keys.h"

#include <imgui.h>

#include "studio/edit_session.h"
#include "studio_view/panel_layout.h"

namespace zf {

void StudioKeys::press(const SDL_Keysym& key, EditSession& session)
{
    TimeControl& control = session.clock();
    // Either Shift key counts. It turns the arrows' step of 1 into 10, and no other modifier is
    // looked at here.
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    switch (key.sym) {
    case SDLK_SPACE: control.togglePause(); break;
    case SDLK_LEFT: control.seek(shift ? -10 : -1); break;
    case SDLK_RIGHT: control.seek(shift ? 10 : 1); break;
    case SDLK_PAGEUP: control.previousSection(); break;
    case SDLK_PAGEDOWN: control.nextSection(); break;
    case SDLK_HOME: control.home(); break;
    // This and the two cases below return rather than break, so the music is not told of a jump.
    case SDLK_l: control.markLoop(); return;
    case SDLK_F1: help_ = !help_; return;
    case SDLK_F2: placePanelsAgain(); return;
    case SDLK_MINUS: case SDLK_KP_MINUS: control.slower(); break;
    // SDL names a key by its unshifted symbol, so on layouts where + is Shift and =, the press
    // arrives as SDLK_EQUALS.
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: control.faster(); break;
    default: return;
    }
    session.timeJumped(); // the music follows
}

// F1: every key and what the mouse does in the studio's panels.
void StudioKeys::drawHelp()
{
    static constexpr const char* lines[][2] = {
        {"Space", "play / pause"},
        {"Left / Right", "seek 1 s (Shift: 10 s)"},
        {"PgUp / PgDn", "previous / next section"},
        {"Home", "back to the start"},
        {"L", "loop: mark in, mark out, off"},
        {"- / +", "half / double speed (the music plays at 1x only)"},
        {"Ctrl-S", "save the inspector's and timeline's edits"},
        {"Ctrl-Z / Ctrl-Shift-Z", "undo / redo an edit"},
        {"ruler: click", "seek (tracks, music: click or drag)"},
        {"ruler: drag", "set the loop, snapping to beats (Alt: free)"},
        {"ruler: right click", "no loop"},
        {"wheel (Shift)", "zoom the timeline about the pointer (scroll)"},
        {"clip: drag body / end", "move / resize, snapping to beats (Alt: free)"},
        {"Ctrl-click in the picture", "select the root of the clip that drew the pixel"},
        {"curve view: drag a key", "move it, snapping to beats (Alt: free)"},
        {"curve view: double click", "add a key there"},
        {"curve view: Delete", "remove the selected key"},
        {"curve view: right click", "a key's interpolation and shape"},
        {"F1", "this list"},
        {"F2", "every panel back where it opens"},
        {"F3", "show or hide the graph: build it (Tab or right-click: add a node; drag wires; Ctrl-C, Ctrl-V)"},
        {"Esc", "close a picker or a text box; else quit (asked first with unsaved edits; again: discard)"},
    };
    if (!help_)
        return;
    ImGui::SetNextWindowPos(ImVec2(8, 240), panelPlacement());
    // Begin gets the flag's address, so the window's close button clears the same flag that F1
    // toggles.
    ImGui::Begin("keys", &help_, ImGuiWindowFlags_AlwaysAutoResize);
    for (const auto& line : lines) {
        ImGui::TextUnformatted(line[0]);
        // The second column starts at a fixed 190 pixels, whatever the width of the key's name.
        ImGui::SameLine(190);
        ImGui::TextDisabled("%s", line[1]);
    }
    ImGui::End();
}

} // namespace zf
