#pragma once
// TimeControl: the developer player's clock. Plays, pauses, seeks by seconds and by sections
// of the tempo map, loops a marked range and runs at a quarter to twice the speed. It only
// does arithmetic on times; the player moves the music to follow it.

#include <optional>
#include <string>

namespace zf {

struct TempoMap;

class TimeControl {
public:
    // `end`: the last time there is (the demo's end or the music's, whichever is first).
    TimeControl(double end, const TempoMap* tempo);

    double time() const { return time_; }
    double end() const { return end_; }
    bool playing() const { return playing_; }
    double speed() const { return speed_; }
    std::optional<double> loopIn() const { return loopIn_; }
    std::optional<double> loopOut() const { return loopOut_; }

    // Wall-clock seconds passed since the last frame: the time moves by them times the speed
    // while playing, wraps to the loop's start past its end, and stops at the end.
    void advance(double seconds);
    // The demo was read again and ends elsewhere now: the time, and a loop, stay within it.
    void setEnd(double end);
    void togglePause();
    void seek(double seconds);  // by, clamped to 0 .. end
    void seekTo(double seconds);
    void home() { seekTo(0); }
    // To the start of the next section, or of this one (or the previous one when within a
    // second of this one's start).
    void nextSection();
    void previousSection();
    // First press marks the loop's start at the time, the second its end (the two ordered),
    // the third clears the loop.
    void markLoop();
    // A loop dragged out on the timeline: the two ends in either order, kept within the demo;
    // an empty range clears the loop.
    void setLoop(double a, double b);
    // Halves or doubles the speed, within 0.25 to 2.
    void slower();
    void faster();

    // "bar.beat" on the tempo map (from 1), and the name of the section the time is in;
    // empty without a tempo map.
    std::string barBeat() const;
    std::string section() const;

private:
    double end_;
    const TempoMap* tempo_;
    double time_ = 0;
    bool playing_ = true;
    double speed_ = 1;
    std::optional<double> loopIn_, loopOut_;
};

} // namespace zf
