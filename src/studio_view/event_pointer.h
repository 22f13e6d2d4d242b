#pragma once
// The pointer and the modifier keys as the window's events tell them, handed to Dear ImGui
// each frame. The events are the one source of input, so a press and release inside one slow
// frame are both seen, and a replayed session (events pushed into SDL's queue) drives the
// panels exactly as a person's hand does.

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <cfloat>

namespace zf {

class EventPointer {
public:
    void take(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_MOUSEMOTION: at_ = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            at_ = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            const int b = buttonIndex(event.button.button);
            if (b >= 0) {
                down_[static_cast<std::size_t>(b)] = event.type == SDL_MOUSEBUTTONDOWN;
                if (down_[static_cast<std::size_t>(b)])
                    pressed_[static_cast<std::size_t>(b)] = true;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && !down_[0] && !down_[1] && !down_[2])
                at_ = ImVec2(-FLT_MAX, -FLT_MAX);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: modifiers_ = event.key.keysym.mod; break;
        default: break;
        }
    }

    // After the backend's new frame, before ImGui::NewFrame.
    void apply(ImGuiIO& io)
    {
        io.MousePos = at_;
        for (std::size_t b = 0; b < down_.size(); ++b) {
            io.MouseDown[b] = down_[b] || pressed_[b];
            pressed_[b] = false;
        }
        io.KeyCtrl = (modifiers_ & KMOD_CTRL) != 0;
        io.KeyShift = (modifiers_ & KMOD_SHIFT) != 0;
        io.KeyAlt = (modifiers_ & KMOD_ALT) != 0;
    }

private:
    static int buttonIndex(Uint8 button)
    {
        switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
        }
    }

    ImVec2 at_{-FLT_MAX, -FLT_MAX};
    std::array<bool, 3> down_{}, pressed_{};
    Uint16 modifiers_ = KMOD_NONE;
};

} // namespace zf
