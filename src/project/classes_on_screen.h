#pragma once
// Which operator classes a project puts to work where a viewer sees it: those reached from a
// clip's root or the loading screen's root, through inputs and parameters (links included).
// A class whose operators hang only from roots nothing plays does not count.

#include <set>

#include "project/project_loader.h"

namespace zf {

// Type ids of the classes of the project's nodes reached (parameters are not nodes).
std::set<int> classesOnScreen(const Project& project);

} // namespace zf
