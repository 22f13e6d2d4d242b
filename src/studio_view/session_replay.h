#pragma once
// --input-script: a written studio session replayed as window events, one step a frame, after
// the frame that showed where to point (see studio/input_script.h for the steps).

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "studio/input_script.h"
#include "studio_view/places.h"

namespace zf {

class StudioReplay {
public:
    // Reads the script; an unknown key's name is an InputScriptError naming the line.
    StudioReplay(const std::string& path, SDL_Window* window);

    using Grab = std::function<void(const std::string& file)>;
    // After a frame is drawn: the next step's events go into SDL's queue. A place not shown yet
    // is waited for (a few seconds' frames, then an InputScriptError). Answers false once the
    // script has quit or ended.
    bool afterFrame(const StudioPlaces& places, const Grab& grab);

private:
    void push(SDL_Event event);
    void pushKey(const InputStep& step, bool down);
    void releaseChord(Uint16 chord);
    void pushButton(bool down, bool right = false);
    void pushWheel(float notches);
    void moveTo(ImVec2 to);

    std::string path_;
    Uint32 windowId_ = 0;
    std::vector<InputStep> steps_;
    std::vector<SDL_Keycode> keys_; // per step, for the keys
    std::size_t next_ = 0;
    int waited_ = 0;           // frames spent on the current step
    std::chrono::steady_clock::time_point waitStarted_; // when a wait of seconds began
    const InputStep* keyUp_ = nullptr; // a key pressed last frame, released now
    ImVec2 pointer_{0, 0};
    bool buttonDown_ = false;
    Uint16 held_ = KMOD_NONE;    // modifier keys down
    Uint16 pressed_ = KMOD_NONE; // of those, the ones a down step holds
};

} // namespace zf
