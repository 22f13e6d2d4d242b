#include "graph/time_driver.h"

#include "project/demo_context.h"

namespace zf {

TimeDriver::TimeDriver() { DemoContext::instance().addTimeReceiver(this); }

TimeDriver::~TimeDriver() { DemoContext::instance().removeTimeReceiver(this); }

} // namespace zf
