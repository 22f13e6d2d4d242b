/*
 * Turns a written input script into SDL events, so that a replay goes through the same queue as a
 * person's input. The constructor parses the script and resolves its key names up front;
 * afterFrame() then handles at most one step per call, and push() queues the events that step
 * makes. The pointer, the left button and the held modifiers are tracked between calls, because
 * later events have to report them. A plain key step spans two calls: down in one, up in the next.
 */
#include "studio_view/session_replay.h"

#include <chrono>
#include <cstring>
#include <utility>
#include <fstream>
#include <sstream>

namespace zf {

namespace {

// How long a step waits for its place to appear: a reload or a slow first frame on a
// software rasterizer takes a few seconds.
constexpr int framesToWaitForAPlace = 600;

std::string readScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputScriptError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// SDL's names, and one word for those it spells with a space.
SDL_Keycode keyNamed(const std::string& name)
{
    static constexpr std::pair<const char*, SDL_Keycode> oneWord[] = {
        {"lctrl", SDLK_LCTRL}, {"rctrl", SDLK_RCTRL}, {"lshift", SDLK_LSHIFT},
        {"rshift", SDLK_RSHIFT}, {"lalt", SDLK_LALT}, {"ralt", SDLK_RALT}};
    for (const auto& [word, key] : oneWord)
        if (name == word)
            return key;
    return SDL_GetKeyFromName(name.c_str());
}

Uint16 chordBits(const InputStep& step)
{
    return static_cast<Uint16>((step.ctrl ? KMOD_LCTRL : 0) | (step.shift ? KMOD_LSHIFT : 0) | (step.alt ? KMOD_LALT : 0));
}

Uint16 modifierBit(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    default: return KMOD_NONE;
    }
}

} // namespace

StudioReplay::StudioReplay(const std::string& path, SDL_Window* window)
    : path_(path), windowId_(SDL_GetWindowID(window)), steps_(parseInputScript(readScript(path), path))
{
    // Runs parallel to steps_: entry i is the key of step i, and stays SDLK_UNKNOWN for steps of
    // other kinds. Resolving all of them here makes a misspelt key fail before any event is sent.
    keys_.resize(steps_.size(), SDLK_UNKNOWN);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const InputStep::Kind kind = steps_[i].kind;
        if (kind != InputStep::Key && kind != InputStep::KeyDown && kind != InputStep::KeyUp)
            continue;
        keys_[i] = keyNamed(steps_[i].text);
        if (keys_[i] == SDLK_UNKNOWN)
            throw InputScriptError(path + ":" + std::to_string(steps_[i].line) + ": no key is named '" +
                                   steps_[i].text + "'");
    }
}

void StudioReplay::push(SDL_Event event)
{
    // SDL answers 0 when an event filter drops the event, which is let pass; only a negative
    // result throws.
    if (SDL_PushEvent(&event) < 0)
        throw InputScriptError(path_ + ": the window's event queue took no event: " + SDL_GetError());
}

void StudioReplay::pushKey(const InputStep& step, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The index comes from the step's address, so step has to be a reference into steps_ itself; a
    // copy would give a meaningless index.
    const SDL_Keycode key = keys_[static_cast<std::size_t>(&step - steps_.data())];
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // The modifiers held, as the window's own events say them: a chord's while its key is
    // down, a modifier key's own from its press to its release.
    if (down)
        held_ |= chordBits(step) | modifierBit(key);
    else
        held_ &= static_cast<Uint16>(~modifierBit(key));
    if (step.kind == InputStep::KeyDown)
        pressed_ |= modifierBit(key);
    else if (step.kind == InputStep::KeyUp)
        pressed_ &= static_cast<Uint16>(~modifierBit(key));
    // Read after held_ is updated: a modifier's own press already carries its bit, and its release
    // no longer does.
    event.key.keysym.mod = held_;
    push(event);
    // With left shift held by a down step, a key step with ctrl and shift has the chord LCTRL and
    // LSHIFT; taking away pressed_ leaves LCTRL, so only ctrl is released and shift stays down for
    // the steps that follow.
    if (!down && step.kind == InputStep::Key)
        releaseChord(static_cast<Uint16>(chordBits(step) & ~pressed_));
}

// A chord's modifiers (but those a down step holds) are let go after its key, each with its own
// release, as a keyboard sends them: a window that learns modifiers from key events would hold
// them down otherwise.
void StudioReplay::releaseChord(Uint16 chord)
{
    static constexpr std::pair<Uint16, SDL_Keycode> modifiers[] = {
        {KMOD_LCTRL, SDLK_LCTRL}, {KMOD_LSHIFT, SDLK_LSHIFT}, {KMOD_LALT, SDLK_LALT}};
    for (const auto& [bit, key] : modifiers) {
        if (!(chord & bit))
            continue;
        // Cleared before the event is filled in, so for ctrl and shift together the ctrl release
        // still reports shift, and the shift release reports neither.
        held_ &= static_cast<Uint16>(~bit);
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.windowID = windowId_;
        event.key.state = SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.mod = held_;
        push(event);
    }
}

void StudioReplay::pushButton(bool down, bool right)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId_;
    event.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(pointer_.x);
    event.button.y = static_cast<Sint32>(pointer_.y);
    // moveTo() reads this to mark motion as a drag with the left button.
    if (!right)
        buttonDown_ = down;
    push(event);
}

void StudioReplay::pushWheel(float notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId_;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(event);
}

void StudioReplay::moveTo(ImVec2 to)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId_;
    event.motion.state = buttonDown_ ? SDL_BUTTON_LMASK : 0;
    event.motion.x = static_cast<Sint32>(to.x);
    event.motion.y = static_cast<Sint32>(to.y);
    // Relative motion is measured from the old position, so pointer_ may change only after both
    // differences are taken.
    event.motion.xrel = static_cast<Sint32>(to.x - pointer_.x);
    event.motion.yrel = static_cast<Sint32>(to.y - pointer_.y);
    pointer_ = to;
    push(event);
}

bool StudioReplay::afterFrame(const StudioPlaces& places, const Grab& grab)
{
    // The release takes a call of its own, before the next step and before the test for the
    // script's end, so a key in the last step is let go too. next_ has already moved on by now,
    // which is why the pressed step is remembered by pointer.
    if (keyUp_) {
        pushKey(*keyUp_, false);
        keyUp_ = nullptr;
        return true;
    }
    if (next_ >= steps_.size())
        return false;
    const InputStep& step = steps_[next_];
    switch (step.kind) {
    case InputStep::Wait:
        // A wait in seconds goes by the steady clock from the first call that reaches the step;
        // waited_ only tells that first call apart.
        if (step.seconds > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (waited_++ == 0)
                waitStarted_ = now;
            if (std::chrono::duration<double>(now - waitStarted_).count() < step.seconds)
                return true;
            break;
        }
        // A wait of 3 frames returns here at counts 1 and 2 and finishes at 3. A wait of 0 or 1
        // still uses up one call.
        if (++waited_ < step.frames)
            return true;
        break;
    case InputStep::Key:
        pushKey(step, true);
        keyUp_ = &step;
        break;
    case InputStep::KeyDown: pushKey(step, true); break;
    case InputStep::KeyUp: pushKey(step, false); break;
    case InputStep::Text:
        // Text events carry at most 31 bytes each.
        for (std::size_t at = 0; at < step.text.size(); at += 31) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = windowId_;
            const std::string piece = step.text.substr(at, 31);
            // The piece and its terminating zero fit SDL's 32-byte field: 70 bytes go out as
            // pieces of 31, 31 and 8, all in this one call.
            std::memcpy(event.text.text, piece.c_str(), piece.size() + 1);
            push(event);
        }
        break;
    case InputStep::MoveTo: {
        ImVec2 at;
        // When the text is a point, at is already filled and nothing is left to do. Otherwise it
        // is looked up as a place, again on each call, until the 600th miss throws.
        if (windowPoint(step.text, at.x, at.y)) {
        } else if (const ImVec2* place = places.find(step.text)) {
            at = *place;
        } else if (++waited_ < framesToWaitForAPlace) {
            return true;
        } else {
            throw InputScriptError(path_ + ":" + std::to_string(step.line) + ": the studio never showed '" +
                                   step.text + "'");
        }
        moveTo(ImVec2(at.x + step.dx, at.y + step.dy));
        break;
    }
    case InputStep::MoveBy: moveTo(ImVec2(pointer_.x + step.dx, pointer_.y + step.dy)); break;
    case InputStep::Press: pushButton(true, step.right); break;
    case InputStep::Release: pushButton(false, step.right); break;
    case InputStep::Wheel: pushWheel(step.dy); break;
    case InputStep::Grab: grab(step.text); break;
    // Moving next_ to the end makes any later call answer false as well.
    case InputStep::Quit: next_ = steps_.size(); return false;
    }
    // A step that is still waiting returns before this, so it is tried again with its count kept.
    waited_ = 0;
    ++next_;
    return true;
}

} // namespace zf
