#include "graph/demo_context.h"

#include <algorithm>
#include <cmath>

#include "graph/float_operator.h"
#include "graph/graph_walks.h"

namespace zf {

void Clip::collectReceivers()
{
    animationDrivers.clear();
    localTimes.clear();
    collectAnimationDrivers(root, animationDrivers);
    collectLocalTimes(root, localTimes);
}

float Clip::localTime(float t) const
{
    return static_cast<float>((static_cast<double>(t) - start) / scale + offset);
}

void Clip::update(float t) const
{
    const float local = localTime(t);
    for (FloatOperator* d : animationDrivers)
        d->setValue(local);
    for (FloatOperator* l : localTimes)
        l->setValue(local);
}

namespace {

// Which context is current is the thread's drawing state, as GL's current context is.
DemoContext* currentContext = nullptr;

} // namespace

DemoContext::~DemoContext()
{
    // A context that dies while current leaves the default in its place.
    if (currentContext == this)
        currentContext = nullptr;
}

DemoContext& DemoContext::current()
{
    static DemoContext fallback;
    return currentContext ? *currentContext : fallback;
}

DemoContext::Scope::Scope(DemoContext& context) : previous_(currentContext) { currentContext = &context; }

DemoContext::Scope::~Scope() { currentContext = previous_; }

void DemoContext::setTime(float t)
{
    time_ = t;
    // Index loop: a receiver's invalidation never adds receivers, but stays safe if it did.
    for (std::size_t i = 0; i < timeReceivers.size(); ++i)
        timeReceivers[i]->setValue(t);
}

void DemoContext::setResolution(int width, int height)
{
    width_ = width;
    height_ = height;
}

std::vector<const Clip*> DemoContext::activeClipsAt(float t) const
{
    std::vector<const Clip*> active;
    activeClipsAt(t, active);
    return active;
}

void DemoContext::activeClipsAt(float t, std::vector<const Clip*>& active) const
{
    // Round half up to whole milliseconds, then back to seconds in single precision.
    const double ms = std::trunc(static_cast<double>(t) * 1000.0 + 0.5);
    const float tq = static_cast<float>(static_cast<double>(static_cast<float>(ms)) / 1000.0);

    active.clear();
    for (const Track& track : tracks) {
        for (const Clip& clip : track) {
            if (tq >= clip.start && clip.end > tq) {
                active.push_back(&clip);
                break;
            }
        }
    }
}

int DemoContext::endMilliseconds() const
{
    double end = 0;
    for (const Track& track : tracks)
        for (const Clip& clip : track)
            if (clip.end > clip.start)
                end = std::max(end, static_cast<double>(clip.end));
    // A hostile end (infinity, 1e30) is still a whole number of milliseconds: about 23 days.
    return static_cast<int>(std::lround(std::min(end, 2e6) * 1000.0));
}

void DemoContext::addTimeReceiver(FloatOperator* op) { timeReceivers.push_back(op); }

void DemoContext::removeTimeReceiver(FloatOperator* op)
{
    auto it = std::find(timeReceivers.begin(), timeReceivers.end(), op);
    if (it != timeReceivers.end())
        timeReceivers.erase(it);
}

} // namespace zf
