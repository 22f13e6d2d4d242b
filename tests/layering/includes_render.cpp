// Compiled with the include roots a bitmap source sees: the render layer above must not be
// among them.
#include "render/gl.h"
