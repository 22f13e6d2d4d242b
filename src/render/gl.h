#pragma once
// OpenGL for the render code: every entry point through libepoxy, and GLU. Include this
// instead of any GL header.

#include <epoxy/gl.h>

#include <GL/glu.h>
