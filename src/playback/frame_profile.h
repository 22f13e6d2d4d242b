#pragma once
// A timed run's profile: where each frame's time goes, operator by operator, summed per
// section of the tempo map. Time between two reports of an operator starting or ending its
// own work (see graph/execution_profile.h) goes to the innermost operator at work. When a
// render operator starts or ends, the GL work issued so far is waited for, so a render
// operator's time includes the GL work of its own drawing and of the scene nodes it drew
// (theirs is the CPU time of issuing it). Where the driver offers timer queries, a timestamp
// at each report also gives the GL share. The waits make profiled frames slower than plain
// ones: the profile says where the time goes, the plain run how long frames take.

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "graph/execution_profile.h"
#include "render/gl.h"

namespace zf {

class DemoContext;
struct Project;
struct TempoMap;

class FrameProfile : public ExecutionProfiler {
public:
    FrameProfile(const Project& project, const TempoMap& tempo);
    ~FrameProfile() override;
    FrameProfile(const FrameProfile&) = delete;
    FrameProfile& operator=(const FrameProfile&) = delete;

    // Around everything a frame does; the profiler is installed in between, and the one
    // installed before (the GL error watch) hears every report too.
    void beginFrame(double musicTime);
    void endFrame();

    void enter(Operator& op) override;
    void leave(Operator& op) override;

    // Per section (and the whole run first): milliseconds a frame, the share of render
    // operators, scene nodes, CPU operators (bitmaps, meshes, splines), values and time
    // outside any operator, the costliest classes and the `top` costliest operators.
    std::string report(int top = 6) const;

    // Milliseconds summed over the profiled frames: all of them (section -1) or those of
    // section i of the tempo map; for one operator's own work, or outside any (nullptr).
    double milliseconds(int section, const Operator* op) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Stretch {
        Operator* op; // nullptr: outside any operator
        double milliseconds;
        std::size_t query; // the timestamp that ends it (with timer queries)
    };
    struct Cost {
        double milliseconds = 0;
        double glMilliseconds = 0;
    };
    struct Section {
        std::string name;
        int frames = 0;
        Cost total, outside;
        std::unordered_map<Operator*, Cost> byOperator;
    };

    void mark(bool waitForGl);
    void addFrameTo(Section& section, const std::vector<double>& glMilliseconds);
    std::string name(Operator* op) const;

    std::vector<Section> sections_; // the whole run, then the tempo map's sections
    DemoContext& context_; // the project's, where it is installed while a frame is drawn
    const TempoMap& tempo_;
    std::unordered_map<const Operator*, int> items_;
    bool timerQueries_ = false;
    std::vector<GLuint> queries_; // a pool, one timestamp per report
    std::size_t queriesUsed_ = 0;
    std::vector<Operator*> stack_;
    std::vector<Stretch> stretches_;
    ExecutionProfiler* next_ = nullptr; // the one installed before a frame, told everything too
    Clock::time_point last_;
    int section_ = -1;
};

} // namespace zf
