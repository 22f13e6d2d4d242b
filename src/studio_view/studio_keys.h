#pragma once
// The studio's keys: what each does to the session's clock when no panel wants it, and the
// list of every key and what the mouse does (F1).

#include <SDL.h>

namespace zf {

class EditSession;

class StudioKeys {
public:
    // A key the panels did not take.
    void press(const SDL_Keysym& key, EditSession& session);
    // F1's list, while open.
    void drawHelp();

private:
    bool help_ = false;
};

} // namespace zf
