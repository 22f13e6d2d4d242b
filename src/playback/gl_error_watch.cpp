/*
 * Checks for GL errors whenever an operator starts or ends its work. The stack of operators at
 * work lets describe name the innermost one, with the project's time.
 */
#include "playback/gl_error_watch.h"

#include <cstdio>

#include "graph/operator.h"
#include "graph/type_ids.h"
#include "project/project_loader.h"

namespace zf {

GlErrorWatch::GlErrorWatch(Project& project) : project_(project), where_([this] { return describe(); })
{
    project_.context->profiler = this;
}

GlErrorWatch::~GlErrorWatch()
{
    // Another profiler may have been installed over this one since; its pointer is left alone.
    if (project_.context->profiler == this)
        project_.context->profiler = nullptr;
}

void GlErrorWatch::enter(Operator& op)
{
    checkGlErrors(); // what came before belongs to the one that was at work
    stack_.push_back(&op);
}

void GlErrorWatch::leave(Operator&)
{
    // Checked before the pop, while describe still names the operator that is ending.
    checkGlErrors();
    if (!stack_.empty())
        stack_.pop_back();
}

std::string GlErrorWatch::describe() const
{
    char time[48];
    std::snprintf(time, sizeof time, "at %.3f s", static_cast<double>(project_.context->getTime()));
    if (stack_.empty())
        return std::string("drawing the frame ") + time;
    Operator* op = stack_.back();
    const TypeInfo* type = findType(op->getTypeId());
    std::string name = type ? type->name : "type " + std::to_string(op->getTypeId());
    for (std::size_t i = 1; i < project_.items.size(); ++i)
        if (project_.items[i] == op) {
            name = "#" + std::to_string(i) + " " + name;
            break;
        }
    return name + " " + time;
}

} // namespace zf
