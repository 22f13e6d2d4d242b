/*
 * Fills a window of evenly spaced values around the playhead in one of two ways. When the item or
 * its operator changes, update() asks readsState() which way applies and keeps the answer in
 * recording_; after that it either evaluates the whole window again or adds the current frame's
 * value. Both ways keep from_ as the time of values_[0].
 */
#include "studio/value_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "graph/demo_context.h"
#include "graph/float_operator.h"
#include "graph/operator.h"
#include "project/project_loader.h"

namespace zf {

namespace {

bool readsState(const Operator& node, std::set<const Operator*>& seen)
{
    // The set ends cycles and spares shared nodes a second walk. Answering false for a node
    // already seen loses nothing, as a true found there ends the whole search.
    if (!seen.insert(&node).second)
        return false;
    if (node.keepsState())
        return true;
    for (const Operator* input : node.inputs)
        if (input && readsState(*input, seen))
            return true;
    for (std::size_t i = 0; i < node.parameterCount(); ++i)
        if (const Operator* parameter = node.parameter(i); parameter && readsState(*parameter, seen))
            return true;
    return false;
}

} // namespace

bool readsState(const Operator& node)
{
    std::set<const Operator*> seen;
    return readsState(node, seen);
}

void ValuePlot::clear()
{
    node_ = nullptr;
    values_.clear();
    // A time this far off makes the next update() sample at once.
    at_ = -1e9;
}

void ValuePlot::update(Project& project, int item, double now)
{
    Operator& node = *project.items.at(static_cast<std::size_t>(item));
    // The address is compared too, so a different operator under the same item number also starts
    // afresh.
    if (item != item_ || &node != node_) {
        clear();
        item_ = item;
        node_ = &node;
        recording_ = readsState(node);
    }
    if (!node.asFloat())
        return;
    if (recording_)
        record(node, now);
    else if (std::abs(now - at_) > 0.1)
        sample(project, node, now);
}

// The node at each time of the plot, its clips brought there (with the music's spectrum as it
// is now), then everything back at the playhead.
void ValuePlot::sample(Project& project, Operator& node, double now)
{
    FloatOperator& value = *node.asFloat();
    DemoContext& context = *project.context;
    const auto evaluateAt = [&](double seconds) {
        const auto t = static_cast<float>(seconds);
        context.setTime(t);
        for (const Clip* clip : context.activeClipsAt(t))
            clip->update(t);
        return value.getValue();
    };
    from_ = now - halfSpan;
    values_.assign(samples, 0);
    for (int i = 0; i < samples; ++i)
        values_[static_cast<std::size_t>(i)] = evaluateAt(std::max(0.0, from_ + i * step_));
    // This has to come last: the loop above leaves the context and clips at the window's far end.
    evaluateAt(now);
    at_ = now;
}

// The value the frame at `now` played, kept in the step it falls in; the window moves along
// with the playhead and a jump starts it afresh.
void ValuePlot::record(Operator& node, double now)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double from = now - halfSpan;
    // The window moves by whole steps of 0.05 s. If now is 0.12 s further on, the shift is 2 steps
    // and from_ gains 0.10; the remaining 0.02 counts towards the next shift.
    const long shift = values_.empty() ? samples : std::lround((from - from_) / step_);
    if (std::abs(shift) >= samples) {
        values_.assign(samples, nan);
        from_ = from;
    } else {
        if (shift > 0) {
            // Old values fall off the left, and steps no frame has played yet stay NaN on the
            // right.
            values_.erase(values_.begin(), values_.begin() + shift);
            values_.resize(samples, nan);
        } else if (shift < 0) {
            values_.insert(values_.begin(), static_cast<std::size_t>(-shift), nan);
            values_.resize(samples);
        }
        from_ += static_cast<double>(shift) * step_;
    }
    const auto at = static_cast<long>(std::lround((now - from_) / step_));
    if (at >= 0 && at < samples)
        values_[static_cast<std::size_t>(at)] = node.asFloat()->getValue();
    at_ = now;
}

} // namespace zf
