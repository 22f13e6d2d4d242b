/*
 * Holds one time in seconds between 0 and end_ and moves it frame by frame or by jumps. advance()
 * adds wall-clock seconds times the speed, while the seeks and section jumps go through seekTo(),
 * which clamps. loopOut_ is set only while loopIn_ is, and is then the greater of the two; the
 * wrap in advance() relies on that.
 */
#include "studio/time_control.h"

#include <algorithm>
#include <cmath>

#include "project/text_format/tempo_map.h"

namespace zf {

TimeControl::TimeControl(double end, const TempoMap* tempo) : end_(std::max(0.0, end)), tempo_(tempo) {}

void TimeControl::advance(double seconds)
{
    if (!playing_ || seconds <= 0)
        return;
    time_ += seconds * speed_;
    // The overshoot is kept: with a loop from 4 to 6, a time of 6.2 becomes 4 + fmod(2.2, 2) =
    // 4.2.
    if (loopIn_ && loopOut_ && time_ >= *loopOut_)
        time_ = *loopIn_ + std::fmod(time_ - *loopIn_, *loopOut_ - *loopIn_);
    if (time_ >= end_) {
        time_ = end_;
        playing_ = false;
    }
}

void TimeControl::togglePause()
{
    // Playing again from the very end starts over.
    if (!playing_ && time_ >= end_)
        time_ = 0;
    playing_ = !playing_;
}

void TimeControl::seek(double seconds) { seekTo(time_ + seconds); }

void TimeControl::seekTo(double seconds) { time_ = std::clamp(seconds, 0.0, end_); }

void TimeControl::setEnd(double end)
{
    end_ = std::max(0.0, end);
    time_ = std::min(time_, end_);
    if (loopOut_ && *loopOut_ > end_)
        setLoop(*loopIn_, end_);
}

void TimeControl::nextSection()
{
    if (!tempo_)
        return;
    for (const TempoMap::Section& s : tempo_->sections) {
        const double start = tempo_->barStart(s.startBar);
        // The margin keeps a time already on a section's start from finding that same section
        // again.
        if (start > time_ + 1e-6) {
            seekTo(start);
            return;
        }
    }
}

void TimeControl::previousSection()
{
    if (!tempo_)
        return;
    double target = 0;
    // The last start at least a second back wins, which needs the sections in time order: with
    // starts at 0, 10 and 20, a time of 20.5 goes to 10 and 21.5 goes to 20.
    for (const TempoMap::Section& s : tempo_->sections) {
        const double start = tempo_->barStart(s.startBar);
        if (start <= time_ - 1.0)
            target = start;
    }
    seekTo(target);
}

void TimeControl::markLoop()
{
    if (!loopIn_) {
        loopIn_ = time_;
    } else if (!loopOut_) {
        // A loop of no length would make advance() take fmod by zero, so the mark is dropped
        // instead.
        if (time_ == *loopIn_) {
            loopIn_.reset();
            return;
        }
        loopOut_ = std::max(*loopIn_, time_);
        loopIn_ = std::min(*loopIn_, time_);
    } else {
        loopIn_.reset();
        loopOut_.reset();
    }
}

void TimeControl::setLoop(double a, double b)
{
    const double in = std::clamp(std::min(a, b), 0.0, end_), out = std::clamp(std::max(a, b), 0.0, end_);
    if (!(out > in)) {
        loopIn_.reset();
        loopOut_.reset();
        return;
    }
    loopIn_ = in;
    loopOut_ = out;
}

void TimeControl::slower() { speed_ = std::max(0.25, speed_ / 2); }

void TimeControl::faster() { speed_ = std::min(2.0, speed_ * 2); }

std::string TimeControl::barBeat() const { return tempo_ ? tempo_->barBeatAt(time_) : std::string(); }

std::string TimeControl::section() const { return tempo_ ? tempo_->sectionAt(time_) : std::string(); }

} // namespace zf
