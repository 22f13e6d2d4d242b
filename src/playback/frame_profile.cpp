/*
 * Cuts each frame into stretches of time between reports and adds them up per operator and per
 * tempo map section. beginFrame takes the starting time and installs the profiler in the context;
 * enter and leave then close a stretch through mark and keep the stack of operators at work.
 * endFrame closes the last stretch, takes the profiler out again, reads the timer queries and
 * books the frame. report and milliseconds only read the sums. The GL context must be current for
 * construction, for every profiled frame and for destruction.
 */
#include "playback/frame_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graph/operator.h"
#include "graph/type_ids.h"
#include "playback/frame_statistics.h"
#include "project/project_loader.h"
#include "project/text_format/tempo_map.h"
#include "render/render_operator.h"

namespace zf {

namespace {

// 0 render operators, 1 scene nodes, 2 CPU operators (bitmaps, meshes, splines), 3 the rest.
int reportGroup(Operator& op)
{
    const Family family = familyOf(op.getTypeId());
    if (family == Family::Render)
        return 0;
    if (family == Family::Scene)
        return 1;
    return isCpuFamily(family) ? 2 : 3;
}

} // namespace

FrameProfile::FrameProfile(const Project& project, const TempoMap& tempo) : context_(*project.context), tempo_(tempo)
{
    // Slot 0 is the whole run and section i of the tempo map sits at i + 1, so three sections make
    // four slots.
    sections_.resize(tempo.sections.size() + 1);
    sections_[0].name = "all";
    for (std::size_t i = 0; i < tempo.sections.size(); ++i)
        sections_[i + 1].name = tempo.sections[i].name;
    // Index 0 is skipped. An operator listed twice keeps its first number, since emplace does not
    // overwrite.
    for (std::size_t i = 1; i < project.items.size(); ++i)
        if (project.items[i])
            items_.emplace(project.items[i], static_cast<int>(i));
    // A software rasterizer takes its timestamps when its threads reach them, after the next
    // flush, so they would land one stretch late; there the waits alone give the GL work.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                                       std::strstr(renderer, "swrast"));
    timerQueries_ = epoxy_has_gl_extension("GL_ARB_timer_query") && !software;
}

FrameProfile::~FrameProfile()
{
    // True only when a frame was begun and not ended: the context must not keep a pointer to a
    // destroyed profiler.
    if (context_.profiler == this)
        context_.profiler = next_;
    if (!queries_.empty())
        glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

void FrameProfile::beginFrame(double musicTime)
{
    section_ = sectionAt(tempo_, musicTime);
    stack_.clear();
    stretches_.clear();
    queriesUsed_ = 0;
    // GL work left from before the frame is finished first, or the frame's first stretch would pay
    // for it.
    glFinish();
    last_ = Clock::now();
    if (timerQueries_) {
        if (queries_.empty()) {
            queries_.resize(1);
            glGenQueries(1, queries_.data());
        }
        // Query 0 marks the start of the frame; endFrame measures the first stretch from it.
        glQueryCounter(queries_[queriesUsed_++], GL_TIMESTAMP);
    }
    // Without this test, a second beginFrame with no endFrame between them would make next_ point
    // to this profiler, and enter would call itself without end.
    if (context_.profiler != this)
        next_ = context_.profiler;
    context_.profiler = this;
}

// Ends the stretch running since last_ and charges it to the operator on top of the stack. Callers
// must mark before they change the stack: when B starts inside A, the time so far goes to A; when
// B ends, the time since goes to B, and A is charged again from there.
void FrameProfile::mark(bool waitForGl)
{
    if (waitForGl)
        glFinish();
    const Clock::time_point now = Clock::now();
    std::size_t query = 0;
    if (timerQueries_) {
        // The pool doubles when full and is kept for later frames. beginFrame has made the first
        // query, so doubling does not start from zero: with 4 of 4 used it grows to 8 and only the
        // last 4 are generated.
        if (queriesUsed_ == queries_.size()) {
            queries_.resize(queries_.size() * 2);
            glGenQueries(static_cast<GLsizei>(queries_.size() - queriesUsed_), queries_.data() + queriesUsed_);
        }
        query = queriesUsed_++;
        glQueryCounter(queries_[query], GL_TIMESTAMP);
    }
    stretches_.push_back({stack_.empty() ? nullptr : stack_.back(),
                          std::chrono::duration<double, std::milli>(now - last_).count(), query});
    last_ = Clock::now(); // the report's own cost (the query) belongs to nobody
}

// Only render operators wait for GL: they end in a picture, where the driver would finish
// the work anyway. Waiting around every scene node would flush a software rasterizer once a
// node and cost far more than the frame itself; a node's drawing lands on the render
// operator that draws the scene.
void FrameProfile::enter(Operator& op)
{
    mark(asRenderOperator(&op) != nullptr);
    stack_.push_back(&op);
    if (next_)
        next_->enter(op);
}

void FrameProfile::leave(Operator& op)
{
    mark(asRenderOperator(&op) != nullptr);
    // The stack is empty here if an operator was already at work when beginFrame cleared it.
    if (!stack_.empty())
        stack_.pop_back();
    if (next_)
        next_->leave(op);
}

void FrameProfile::endFrame()
{
    mark(true);
    context_.profiler = next_;
    std::vector<double> glMilliseconds(stretches_.size(), 0.0);
    if (timerQueries_) {
        GLuint64 previous = 0;
        // Asking for the result waits until the GL has it. A stretch's GL time is the difference
        // of two neighbouring timestamps in nanoseconds: 5,000,000 and then 7,500,000 give 2.5 ms.
        // A timestamp that does not advance counts as 0, where the unsigned subtraction would
        // wrap.
        glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &previous);
        for (std::size_t i = 0; i < stretches_.size(); ++i) {
            GLuint64 now = 0;
            glGetQueryObjectui64v(queries_[stretches_[i].query], GL_QUERY_RESULT, &now);
            glMilliseconds[i] = now > previous ? static_cast<double>(now - previous) / 1e6 : 0.0;
            previous = now;
        }
    }
    addFrameTo(sections_[0], glMilliseconds);
    // Before the first section section_ is -1, and the frame counts in the whole run only.
    if (section_ >= 0)
        addFrameTo(sections_[static_cast<std::size_t>(section_) + 1], glMilliseconds);
}

void FrameProfile::addFrameTo(Section& section, const std::vector<double>& glMilliseconds)
{
    ++section.frames;
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& s = stretches_[i];
        Cost& cost = s.op ? section.byOperator[s.op] : section.outside;
        cost.milliseconds += s.milliseconds;
        cost.glMilliseconds += glMilliseconds[i];
        section.total.milliseconds += s.milliseconds;
        section.total.glMilliseconds += glMilliseconds[i];
    }
}

std::string FrameProfile::name(Operator* op) const
{
    const TypeInfo* type = findType(op->getTypeId());
    const auto item = items_.find(op);
    char text[96];
    if (item != items_.end())
        std::snprintf(text, sizeof text, "#%d %s", item->second, type ? type->name : "?");
    else // a nested operator (a float adapter's output, a parameter)
        std::snprintf(text, sizeof text, "%s", type ? type->name : "?");
    return text;
}

double FrameProfile::milliseconds(int section, const Operator* op) const
{
    const std::size_t index = static_cast<std::size_t>(section + 1);
    // Section -1 is slot 0. Anything lower has become a huge index by the cast, so the range is
    // tested before the index is used.
    if (section < -1 || index >= sections_.size())
        return 0;
    const Section& s = sections_[index];
    if (!op)
        return s.outside.milliseconds;
    const auto found = s.byOperator.find(const_cast<Operator*>(op));
    return found == s.byOperator.end() ? 0 : found->second.milliseconds;
}

// Divides each section's sums by its own frame count; sections without frames are skipped, which
// also keeps the divisions from zero. The operators are reached through the stored pointers, so
// they must still exist when this is called.
std::string FrameProfile::report(int top) const
{
    std::string text = timerQueries_ ? "profile: ms a frame, GL work waited for at every operator; GL = the "
                                       "share timer queries give\n"
                                     : "profile: ms a frame, GL work waited for at every operator (no timer "
                                       "queries used on this driver)\n";
    char line[200];
    for (const Section& s : sections_) {
        if (s.frames == 0)
            continue;
        const double frames = s.frames;
        std::snprintf(line, sizeof line, "%s: %d frames, %.2f ms a frame\n", s.name.c_str(), s.frames,
                      s.total.milliseconds / frames);
        text += line;
        double family[4] = {}; // render, scene, CPU, values
        for (const auto& [op, cost] : s.byOperator)
            family[reportGroup(*op)] += cost.milliseconds;
        std::snprintf(line, sizeof line,
                      "  render operators %.2f ms, scene nodes %.2f, CPU operators %.2f, values %.2f, outside "
                      "operators %.2f\n",
                      family[0] / frames, family[1] / frames, family[2] / frames, family[3] / frames,
                      s.outside.milliseconds / frames);
        text += line;

        std::vector<std::pair<std::string, Cost>> classes;
        // Rows are matched by class name, so operators whose type is not found share the row "?".
        for (const auto& [op, cost] : s.byOperator) {
            const TypeInfo* type = findType(op->getTypeId());
            const std::string className = type ? type->name : "?";
            auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == className; });
            if (found == classes.end())
                classes.push_back({className, cost});
            else {
                found->second.milliseconds += cost.milliseconds;
                found->second.glMilliseconds += cost.glMilliseconds;
            }
        }
        std::vector<std::pair<std::string, Cost>> operators;
        for (const auto& [op, cost] : s.byOperator)
            operators.push_back({name(op), cost});
        const auto costlier = [](const auto& a, const auto& b) { return a.second.milliseconds > b.second.milliseconds; };
        std::sort(classes.begin(), classes.end(), costlier);
        std::sort(operators.begin(), operators.end(), costlier);

        const auto list = [&](const char* heading, const std::vector<std::pair<std::string, Cost>>& rows) {
            text += heading;
            for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(top); ++i) {
                // The percentage is of the section's total, time outside operators included, so
                // the rows need not add up to 100. The 1e-9 floor avoids a division by zero.
                std::snprintf(line, sizeof line, "    %-32s %7.2f ms %3.0f%%", rows[i].first.c_str(),
                              rows[i].second.milliseconds / frames,
                              100 * rows[i].second.milliseconds / std::max(s.total.milliseconds, 1e-9));
                text += line;
                if (timerQueries_) {
                    std::snprintf(line, sizeof line, "  GL %6.2f ms", rows[i].second.glMilliseconds / frames);
                    text += line;
                }
                text += "\n";
            }
        };
        list("  classes\n", classes);
        list("  operators\n", operators);
    }
    return text;
}

} // namespace zf
