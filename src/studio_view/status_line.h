#pragma once
// The status line along the bottom of the studio: where the time is, the frame times, what the
// panels cost, the loop, the sync editor's state, and the errors of the last compile (all of
// them when pointed at) or the clips playing.

#include <array>
#include <cstddef>
#include <string>

namespace zf {

class EditSession;

class StatusLine {
public:
    void record(double frameMs, double panelMs);
    // The median of the panels' last frames, in milliseconds.
    float panelMedian() const;
    void draw(const EditSession& session, double fps);

private:
    std::array<float, 120> frameTimes_{};
    std::array<float, 120> panelTimes_{};
    std::size_t next_ = 0;
    std::size_t frames_ = 0;
    // What the line shows of the numbers that change every frame, ten times a second: the
    // line is drawn again only when what it shows changes.
    static constexpr double refreshSeconds = 0.1;
    double shownAt_ = -1;
    std::string shownTime_;
    std::array<float, 120> shownFrames_{};
    float shownPanels_ = 0;
};

} // namespace zf
