#pragma once
// Words for the OpenGL enumerants that parameters hand to GL unchanged, so that a project
// source can say srcAlpha instead of 770. Numbers stay accepted.

#include "graph/operator.h"
#include "render/gl.h"

namespace zf {

inline constexpr NamedValue glBlendFactorNames[] = {
    {"zero", GL_ZERO},
    {"one", GL_ONE},
    {"srcColor", GL_SRC_COLOR},
    {"oneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
    {"srcAlpha", GL_SRC_ALPHA},
    {"oneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"dstAlpha", GL_DST_ALPHA},
    {"oneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
    {"dstColor", GL_DST_COLOR},
    {"oneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
    {"srcAlphaSaturate", GL_SRC_ALPHA_SATURATE},
};

inline constexpr NamedValue glCompareFunctionNames[] = {
    {"never", GL_NEVER},     {"less", GL_LESS},       {"equal", GL_EQUAL},   {"lessOrEqual", GL_LEQUAL},
    {"greater", GL_GREATER}, {"notEqual", GL_NOTEQUAL}, {"greaterOrEqual", GL_GEQUAL}, {"always", GL_ALWAYS},
};

inline constexpr NamedValue glTextureFilterNames[] = {
    {"nearest", GL_NEAREST},
    {"linear", GL_LINEAR},
    {"nearestMipmapNearest", GL_NEAREST_MIPMAP_NEAREST},
    {"linearMipmapNearest", GL_LINEAR_MIPMAP_NEAREST},
    {"nearestMipmapLinear", GL_NEAREST_MIPMAP_LINEAR},
    {"linearMipmapLinear", GL_LINEAR_MIPMAP_LINEAR},
};

inline constexpr NamedValue glWrapModeNames[] = {
    {"repeat", GL_REPEAT},
    {"clamp", GL_CLAMP},
    {"clampToEdge", GL_CLAMP_TO_EDGE},
    {"mirroredRepeat", GL_MIRRORED_REPEAT},
};

inline constexpr NamedValue glFogModeNames[] = {{"linear", GL_LINEAR}, {"exp", GL_EXP}, {"exp2", GL_EXP2}};

// The value when it is one of the names, else `otherwise` (GL's own initial value, say): GL
// answers a number it does not take with an error and leaves its state as it was.
inline GLenum glEnumOr(NamedValues names, int value, GLenum otherwise)
{
    for (const NamedValue& v : names)
        if (v.value == value)
            return static_cast<GLenum>(value);
    return otherwise;
}

} // namespace zf
