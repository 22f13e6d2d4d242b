#pragma once
// ValuePlot: a float node's value over the seconds around the playhead, for the studio's plot.
//
// Looking must not change the picture. A node whose values depend only on the time (nothing
// under it keeps state from one evaluation to the next) is evaluated at each time of the plot,
// its clips brought there, then everything is brought back to the playhead, which leaves it as
// it was. A node with an operator under it that keeps state (a follower, a FIFO) would be
// stepped by that: for it the plot only records the values as the demo plays them, behind
// the playhead.

#include <vector>

namespace zf {

class Operator;
struct Project;

class ValuePlot {
public:
    static constexpr double halfSpan = 4; // seconds either side of the playhead
    static constexpr int samples = 161;

    // Once a frame, after the frame's time is set: the plot of `item` at `now`. Sampling is
    // done again when the playhead has moved on by a tenth of a second or the node changed.
    void update(Project& project, int item, double now);
    void clear();

    double from() const { return from_; }
    double step() const { return step_; }
    // One value per step from from(); NaN where nothing was recorded.
    const std::vector<float>& values() const { return values_; }
    bool recorded() const { return recording_; }

private:
    void sample(Project& project, Operator& node, double now);
    void record(Operator& node, double now);

    int item_ = 0;
    const Operator* node_ = nullptr;
    bool recording_ = false;
    double from_ = 0, step_ = 2 * halfSpan / (samples - 1), at_ = -1e9;
    std::vector<float> values_;
};

// Whether `node` or anything it reads (inputs, parameters and what they link to) keeps state
// between evaluations.
bool readsState(const Operator& node);

} // namespace zf
