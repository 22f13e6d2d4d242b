#pragma once

namespace zf {

class ClassRegistry;

// The mesh generators and modifiers.
void registerMeshClasses(ClassRegistry& registry);

} // namespace zf
