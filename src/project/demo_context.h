#pragma once
// The process-wide state that ties the graph to the music: the global time and the operators
// that receive it, the output resolution, and the timeline of clips.

#include <vector>

namespace zf {

class Operator;
class FloatOperator;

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
    static DemoContext& instance();

    // Stores t, then sets every time receiver to it, in list order.
    void setTime(float t);
    float getTime() const { return time_; }

    void setResolution(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // The first active clip of each track at time t (rounded to whole milliseconds), in track order.
    std::vector<const Clip*> activeClipsAt(float t) const;

    void addTimeReceiver(FloatOperator* op);
    // Removes the first occurrence only.
    void removeTimeReceiver(FloatOperator* op);
    void clearTimeline() { tracks.clear(); }

    std::vector<FloatOperator*> timeReceivers;
    std::vector<Track> tracks;

private:
    DemoContext() = default;

    float time_ = 0.0f;
    int width_ = 640;
    int height_ = 480;
};

} // namespace zf
