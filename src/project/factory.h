#pragma once
// The factory: type id -> a new operator of that class, for every class in this build. It
// is where the families meet: each registers its own classes, this puts them together.

#include <memory>

#include "graph/class_registry.h"

namespace zf {

// Every class of the build, registered family by family.
const ClassRegistry& operatorClasses();

// A new operator of the class with that id, or nullptr when no class of this build has it.
std::unique_ptr<Operator> createOperator(int typeId);

// Whether this build can create the class with that id.
bool canCreateOperator(int typeId);

} // namespace zf
