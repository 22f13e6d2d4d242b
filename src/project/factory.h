#pragma once
// The factory: type id -> a new operator of that class, for every class in this build.

#include <memory>

#include "graph/operator.h"

namespace zf {

// A new operator of the class with that id, or nullptr when no class of this build has it.
std::unique_ptr<Operator> createOperator(int typeId);

// Whether this build can create the class with that id.
bool canCreateOperator(int typeId);

} // namespace zf
