#pragma once

namespace zf {

class ClassRegistry;

// The render operators: sources, compositors and effects.
void registerRenderClasses(ClassRegistry& registry);

} // namespace zf
