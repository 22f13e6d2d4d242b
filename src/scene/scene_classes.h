#pragma once
// The scene family's classes for the class registry.

#include "graph/class_registry.h"

namespace zf {

void registerSceneClasses(ClassRegistry& registry);

} // namespace zf
