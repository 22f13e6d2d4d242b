#pragma once
// A studio session written down: steps of input that the studio replays as window events,
// one step a frame, so that a test (or a bug report) drives the panels as a person would.
//
//   # a comment
//   wait 10                    do nothing for 10 frames
//   wait 4s                    do nothing for 4 seconds of wall-clock time
//   key space                  press and release a key; modifiers joined by '+': ctrl+shift+z
//   down lctrl / up lctrl      press / release a key and keep it so between (Ctrl-click)
//   text lamp                  type the words (as text input)
//   move PLACE [DX DY]         the pointer to a place the studio shows, offset by DX, DY pixels
//   move DX DY                 the pointer by DX, DY from where it is (both signed: +40 -0)
//   press / release            the left button
//   click PLACE [DX DY]        move, press, release
//   rclick PLACE [DX DY]       the same with the right button
//   wheel N                    turn the wheel N notches (negative: towards the user)
//   drag PLACE DX DY [STEPS]   move, press, then DX, DY in STEPS moves (default 8), release
//   drag PLACE to PLACE2       move, press, move to the second place, release
//   grab FILE.png              the picture (the demo's frame, without the panels) as PNG; the
//                              frame's time and size are printed on stdout
//   quit                       end the session
//
// A place is a name the panels give what they draw (docs/studio.md lists them), or @X,Y
// for a point of the window.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

struct InputScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct InputStep {
    enum Kind { Wait, Key, KeyDown, KeyUp, Text, MoveTo, MoveBy, Press, Release, Wheel, Grab, Quit };
    Kind kind = Wait;
    int line = 0;            // where the script says it
    int frames = 1;          // Wait
    double seconds = 0;      // Wait: this much wall-clock time instead, when not 0
    std::string text;        // Key, KeyDown, KeyUp: the key's name; Text: the words; MoveTo: the place; Grab: the file
    bool ctrl = false, shift = false, alt = false; // Key
    float dx = 0, dy = 0;    // MoveTo: offset from the place; MoveBy: the move; Wheel: dy notches
    bool right = false;      // Press, Release: the right button
};

// The steps of a script, clicks and drags spelled out as moves and presses; a line that is
// not a step is an InputScriptError naming `fileName` and the line.
std::vector<InputStep> parseInputScript(std::string_view text, const std::string& fileName);

// A place written as @X,Y: answers whether it is one, with the point.
bool windowPoint(std::string_view place, float& x, float& y);

} // namespace zf
