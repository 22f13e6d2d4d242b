#pragma once
// MeshVertex: one vertex of a mesh, laid out exactly as the draw code hands it to OpenGL:
// interleaved client arrays with a stride of 68 bytes and the field offsets asserted below.

#include <array>
#include <cstddef>
#include <cstdint>

#include "math/vector.h"

namespace zf {

using VertexColor = std::array<std::uint8_t, 4>; // red, green, blue, alpha

struct MeshVertex {
    Vector3 position;
    Vector3 tangent;  // tangent-space u axis; only MeshCalcTBNSpace fills it
    Vector3 binormal; // tangent-space v axis; only MeshCalcTBNSpace fills it
    Vector3 normal;
    VertexColor color; // read by OpenGL as four unsigned bytes
    Vector2 uv0;
    Vector2 uv1;
};

// The draw code passes these numbers to OpenGL; a padding byte anywhere would scramble every
// array after it.
static_assert(sizeof(MeshVertex) == 68);
static_assert(offsetof(MeshVertex, position) == 0);
static_assert(offsetof(MeshVertex, tangent) == 12);
static_assert(offsetof(MeshVertex, binormal) == 24);
static_assert(offsetof(MeshVertex, normal) == 36);
static_assert(offsetof(MeshVertex, color) == 48);
static_assert(offsetof(MeshVertex, uv0) == 52);
static_assert(offsetof(MeshVertex, uv1) == 60);

// The colour every generated vertex gets: opaque black.
inline constexpr VertexColor defaultVertexColor = {0, 0, 0, 255};

// A vertex with no tangent frame yet.
inline MeshVertex makeVertex(const Vector3& position, const Vector3& normal, const VertexColor& color,
                             const Vector2& uv0, const Vector2& uv1)
{
    return {position, {0, 0, 0}, {0, 0, 0}, normal, color, uv0, uv1};
}

// At the origin, facing +z, opaque black, texture coordinates 0.
inline MeshVertex defaultVertex()
{
    return makeVertex({0, 0, 0}, {0, 0, 1}, defaultVertexColor, {0, 0}, {0, 0});
}

} // namespace zf
