#pragma once
// The type-id table: the number by which the project blob names each operator class.
// Ids 1 to 8 name parameter and curve classes (never created from a node of the blob),
// id 9 names nothing, ids 10 to 81 name the graph classes. Everything that needs a class's
// id or name (getTypeId, the factory, the loader's messages, the tools) reads this table.

#include <cstddef>
#include <iterator>

namespace zf {

// X(id, class name, family base)
#define ZF_OPERATOR_TYPES(X)                                   \
    X(1, ColorOperator, BasicOperator)                         \
    X(2, IntOperator, Operator)                                \
    X(3, Vector2FloatOperator, BasicOperator)                  \
    X(4, Vector2IntOperator, BasicOperator)                    \
    X(5, Vector3FloatOperator, BasicOperator)                  \
    X(6, Vector3IntOperator, BasicOperator)                    \
    X(7, Vector4FloatOperator, BasicOperator)                  \
    X(8, AnimationOperator, FloatOperator)                     \
    X(10, Float2Adapter, Operator)                             \
    X(11, Noise, MathOperator)                                 \
    X(12, Multiply, MathOperator)                              \
    X(13, LocalTime, FloatOperator)                            \
    X(14, FloatOperator, Operator)                             \
    X(15, Layer2D, RenderOperator)                             \
    X(16, BitmapToRender, RenderOperator)                      \
    X(17, Text, BitmapOperator)                                \
    X(18, Canvas, BitmapOperator)                              \
    X(19, RenderRadialBlur, RenderOperator)                    \
    X(20, fxDetectEdgesSobel, RenderOperator)                  \
    X(21, DepthOfField, RenderOperator)                        \
    X(22, RenderTarget, RenderOperator)                        \
    X(23, fxPS2Blur, RenderOperator)                           \
    X(24, fxResize, RenderOperator)                            \
    X(25, ChannelMixer, RenderOperator)                        \
    X(26, Blur, BitmapOperator)                                \
    X(27, Rect, BitmapOperator)                                \
    X(28, SceneToRender, RenderOperator)                       \
    X(29, Camera, SceneOperator)                               \
    X(30, SceneAdd, SceneOperator)                             \
    X(31, SceneTransformUV, SceneOperator)                     \
    X(32, Fog, SceneOperator)                                  \
    X(33, Material, SceneOperator)                             \
    X(34, SetTexture, SceneOperator)                           \
    X(35, SceneWireDeform, SceneOperator)                      \
    X(36, SceneTransform, SceneOperator)                       \
    X(37, MeshToScene, SceneOperator)                          \
    X(38, Cube, MeshOperator)                                  \
    X(39, SplineNoise, SplineOperator)                         \
    X(40, Gradient, BitmapOperator)                            \
    X(41, SceneMultiply, SceneOperator)                        \
    X(42, DrawStyle, SceneOperator)                            \
    X(43, PointLight, SceneOperator)                           \
    X(44, ZBuffer, SceneOperator)                              \
    X(45, SceneDustParticles, SceneOperator)                   \
    X(46, AdjustLevel2D, BitmapOperator)                       \
    X(47, CanvasSize, BitmapOperator)                          \
    X(48, Transform2D, BitmapOperator)                         \
    X(49, Merge, BitmapOperator)                               \
    X(50, ExternalBitmapRAW, BitmapOperator)                   \
    X(51, Float4Adapter, Operator)                             \
    X(52, Sub, MathOperator)                                   \
    X(53, Sum, MathOperator)                                   \
    X(54, ArrayFFT, ArrayOperator)                             \
    X(55, ArrayConstant, ArrayOperator)                        \
    X(56, ArrayFIFO, ArrayOperator)                            \
    X(57, RenderMerge, RenderOperator)                         \
    X(58, RenderExtractTextureFIFO, RenderOperator)            \
    X(59, RenderTextureFIFO, RenderOperator)                   \
    X(60, Clamp, MathOperator)                                 \
    X(61, SwitchFloat, FloatOperator)                          \
    X(62, SplineCache, SplineOperator)                         \
    X(63, MeshExplode, MeshOperator)                           \
    X(64, MeshTransform, MeshOperator)                         \
    X(65, MeshSmoothNormals, MeshOperator)                     \
    X(66, Torus, MeshOperator)                                 \
    X(67, SplineTransform, SplineOperator)                     \
    X(68, SceneNormalMapper, SceneOperator)                    \
    X(69, MeshCalcTBNSpace, MeshOperator)                      \
    X(70, Plane, MeshOperator)                                 \
    X(71, PerlinNoise, BitmapOperator)                         \
    X(72, NormalMap, BitmapOperator)                           \
    X(73, Displace, BitmapOperator)                            \
    X(74, SplineSmooth, SplineOperator)                        \
    X(75, MathInterpolator, MathOperator)                      \
    X(76, Threshold, MathOperator)                             \
    X(77, ArrayInterpolationTrigger, ArrayOperator)            \
    X(78, Radial, BitmapOperator)                              \
    X(79, SplineAdd, SplineOperator)                           \
    X(80, SplineLine, SplineOperator)                          \
    X(81, SpotLight, SceneOperator)

enum class TypeId : int {
#define ZF_TYPE_ENUM(id, name, base) name = id,
    ZF_OPERATOR_TYPES(ZF_TYPE_ENUM)
#undef ZF_TYPE_ENUM
};

// Every id of the table, in table order.
inline constexpr int typeIds[] = {
#define ZF_TYPE_ID(id, name, base) id,
    ZF_OPERATOR_TYPES(ZF_TYPE_ID)
#undef ZF_TYPE_ID
};

constexpr bool typeIdsAscend()
{
    for (std::size_t i = 1; i < std::size(typeIds); ++i)
        if (typeIds[i] <= typeIds[i - 1])
            return false;
    return true;
}
// Lookups and the tools list classes in id order, and no id may name two classes.
static_assert(typeIdsAscend(), "the type-id table must list each id once, in ascending order");

inline constexpr int firstNodeTypeId = 10; // the first id a node of the blob may carry
inline constexpr int lastTypeId = typeIds[std::size(typeIds) - 1];

struct TypeInfo {
    int id;
    const char* name; // the class name
    const char* base; // the family base class
};

// The entry for an id, or nullptr when no class has that id.
const TypeInfo* findType(int id);
// The entry for a class name, or nullptr.
const TypeInfo* findType(const char* name);

// What a class is, by its family base: a value (floats, vectors, curves, math, arrays,
// adapters), one of the three CPU families, or one of the two that draw with GL.
// This is the one way to ask: by the class's row of the type table.
enum class Family { Value, Bitmap, Mesh, Spline, Render, Scene };
Family familyOf(const TypeInfo& type);
// By type id; an id no class has is a value.
Family familyOf(int typeId);
inline bool isCpuFamily(Family f) { return f == Family::Bitmap || f == Family::Mesh || f == Family::Spline; }
inline bool drawsWithGl(Family f) { return f == Family::Render || f == Family::Scene; }

} // namespace zf
