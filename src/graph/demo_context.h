#pragma once
// DemoContext: the state that ties one project's graph to the music: the global time and
// the operators that receive it, the output resolution, the timeline of clips and the
// ArrayFIFO write counter. Each project owns one, so that two projects can live side by side.
//
// Operators join the context that is current when they are created (as Dear ImGui's
// widgets join its current context): the loader makes its project's context current while
// it creates operators. Without one, operators join the process's default context, which is
// what stand-alone operators (tests, tools) use.

#include <cstdint>
#include <vector>

#include "graph/random_generator.h"

namespace zf {

class Operator;
class FloatOperator;
class ExecutionProfiler;

// A root operator placed on the timeline with its own time mapping.
struct Clip {
    Operator* root = nullptr;
    float start = 0.0f;  // first global time at which the clip is active
    float end = 0.0f;    // global time at which it stops being active (exclusive)
    float offset = 0.0f; // local time at the clip's start
    float scale = 1.0f;  // divisor of elapsed global time
    std::vector<FloatOperator*> animationDrivers; // drivers of the root's animated parameters
    std::vector<FloatOperator*> localTimes;       // LocalTime operators reachable from the root

    // Fills both receiver lists by walking the graph from the root.
    void collectReceivers();
    // The clip-local time for global time t.
    float localTime(float t) const;
    // Hands the clip-local time to the drivers, then to the local times.
    void update(float t) const;
};

using Track = std::vector<Clip>;

class DemoContext {
public:
    DemoContext() = default;
    ~DemoContext();
    DemoContext(const DemoContext&) = delete;
    DemoContext& operator=(const DemoContext&) = delete;

    // The context new operators join.
    static DemoContext& current();

    // Makes a context current for as long as it lives, then the previous one again.
    class Scope {
    public:
        explicit Scope(DemoContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DemoContext* previous_;
    };

    // Stores t, then sets every time receiver to it, in list order.
    void setTime(float t);
    float getTime() const { return time_; }

    void setResolution(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // The first active clip of each track at time t (rounded to whole milliseconds), in track order.
    std::vector<const Clip*> activeClipsAt(float t) const;
    // The same into `active` (cleared first), whose storage a frame loop keeps from frame to
    // frame: drawing a frame allocates nothing.
    void activeClipsAt(float t, std::vector<const Clip*>& active) const;
    // The last millisecond of music time the project shows: where its last clip ends, rounded
    // to whole milliseconds (0 without a clip that plays). A run stops after it.
    int endMilliseconds() const;
    std::vector<const Clip*> clipsBeingDrawn; // drawFrame's `active`

    void addTimeReceiver(FloatOperator* op);
    // Removes the first occurrence only.
    void removeTimeReceiver(FloatOperator* op);

    std::vector<FloatOperator*> timeReceivers;
    std::vector<Track> tracks;
    // Shared by every ArrayFIFO of the project in ring mode; unsigned, so it wraps.
    std::uint32_t fifoWriteCounter = 0;
    // The draws of this project's interpolators.
    RandomGenerator random;
    // Where this project's operators report their work while a frame is profiled, or
    // nullptr (graph/execution_profile.h).
    ExecutionProfiler* profiler = nullptr;

private:

    float time_ = 0.0f;
    int width_ = 640;
    int height_ = 480;
};

} // namespace zf
