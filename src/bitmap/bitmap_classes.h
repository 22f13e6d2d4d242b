#pragma once

namespace zf {

class ClassRegistry;

// The texture operators, with the image size each starts at.
void registerBitmapClasses(ClassRegistry& registry);

} // namespace zf
