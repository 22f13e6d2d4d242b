#pragma once
// Escape or a close of the window with unsaved edits asks first: save and quit, quit without
// saving, or stay. Escape while a widget has the keyboard (a colour picker, a text box) only
// closes that widget; a second Escape while the question is up discards and quits.

#include <SDL.h>

namespace zf {

class EditSession;
class StudioPlaces;

class QuitQuestion {
public:
    // For DemoWindow::setQuitGuard: whether the event (an Escape, a close) may quit now.
    bool allows(const SDL_Event& event, const EditSession& session);
    // Within a frame: the question, while it is asked. Answers whether to quit now.
    bool draw(EditSession& session, StudioPlaces& places);
    // Whether the user chose to quit without saving.
    bool discarded() const { return discarded_; }
    // Closes the pickers and menus an Escape was meant for: without keyboard navigation, which
    // would take the studio's own keys, Dear ImGui leaves them open. Call within a frame.
    void closePopupsEscaped();

private:
    bool asked_ = false;
    bool closePopups_ = false;
    bool discarded_ = false;
};

} // namespace zf
