#pragma once

namespace zf {

class ClassRegistry;

// The spline operators.
void registerSplineClasses(ClassRegistry& registry);

} // namespace zf
