/*
 * Registers each driver by its raw pointer, so the destructor must take it out again.
 */
#include "graph/time_driver.h"

#include "graph/demo_context.h"

namespace zf {

TimeDriver::TimeDriver() { context().addTimeReceiver(this); }

TimeDriver::~TimeDriver() { context().removeTimeReceiver(this); }

} // namespace zf
