#include "project/factory.h"

#include <iterator>

#include "bitmap/adjust_level_2d.h"
#include "bitmap/blur.h"
#include "bitmap/canvas.h"
#include "bitmap/canvas_size.h"
#include "bitmap/displace.h"
#include "bitmap/external_bitmap_raw.h"
#include "bitmap/gradient.h"
#include "bitmap/merge.h"
#include "bitmap/normal_map.h"
#include "bitmap/perlin_noise.h"
#include "bitmap/radial.h"
#include "bitmap/rect.h"
#include "bitmap/text.h"
#include "bitmap/transform_2d.h"
#include "graph/array_constant.h"
#include "graph/array_fft.h"
#include "graph/array_fifo.h"
#include "graph/array_interpolation_trigger.h"
#include "graph/clamp.h"
#include "graph/float_adapters.h"
#include "graph/float_operator.h"
#include "graph/math_interpolator.h"
#include "graph/multiply.h"
#include "graph/noise_operator.h"
#include "graph/sub.h"
#include "graph/sum.h"
#include "graph/switch_float.h"
#include "graph/threshold.h"
#include "graph/time_driver.h"
#include "mesh/cube.h"
#include "mesh/mesh_calc_tbn_space.h"
#include "mesh/mesh_explode.h"
#include "mesh/mesh_smooth_normals.h"
#include "mesh/mesh_transform.h"
#include "mesh/plane.h"
#include "mesh/torus.h"
#include "spline/spline_add.h"
#include "render/bitmap_to_render.h"
#include "render/layer_2d.h"
#include "render/render_merge.h"
#include "render/render_target.h"
#include "spline/spline_cache.h"
#include "spline/spline_line.h"
#include "spline/spline_noise.h"
#include "spline/spline_smooth.h"
#include "spline/spline_transform.h"

namespace zf {

namespace {

using Create = std::unique_ptr<Operator> (*)();

struct FactoryEntry {
    TypeId id;
    Create create;
};

// One row per class of the build. Classes whose constructor takes arguments (the bitmap
// sizes) pass them here.
#define ZF_CLASS(name) {TypeId::name, []() -> std::unique_ptr<Operator> { return std::make_unique<name>(); }}
#define ZF_CLASS_WITH(name, ...) \
    {TypeId::name, []() -> std::unique_ptr<Operator> { return std::make_unique<name>(__VA_ARGS__); }}

const FactoryEntry factoryTable[] = {
    ZF_CLASS(Float2Adapter),
    ZF_CLASS(Noise),
    ZF_CLASS(Multiply),
    ZF_CLASS(LocalTime),
    ZF_CLASS(FloatOperator),
    ZF_CLASS(Float4Adapter),
    ZF_CLASS(Sub),
    ZF_CLASS(Sum),
    ZF_CLASS(Cube),
    ZF_CLASS(SplineNoise),
    ZF_CLASS_WITH(AdjustLevel2D, 256, 256),
    ZF_CLASS_WITH(Transform2D, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Merge, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS(ArrayFFT),
    ZF_CLASS(ArrayConstant),
    ZF_CLASS(ArrayFIFO),
    ZF_CLASS(Clamp),
    ZF_CLASS_WITH(Text, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Canvas, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Rect, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Gradient, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(CanvasSize, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS(ExternalBitmapRAW),
    ZF_CLASS_WITH(Radial, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Blur, 256, 256),
    ZF_CLASS(SwitchFloat),
    ZF_CLASS(SplineCache),
    ZF_CLASS(MeshExplode),
    ZF_CLASS(MeshTransform),
    ZF_CLASS(MeshSmoothNormals),
    ZF_CLASS(Torus),
    ZF_CLASS(SplineTransform),
    ZF_CLASS(MeshCalcTBNSpace),
    ZF_CLASS(Plane),
    ZF_CLASS_WITH(PerlinNoise, 256, 256),
    ZF_CLASS_WITH(NormalMap, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS_WITH(Displace, defaultBitmapSize.x, defaultBitmapSize.y),
    ZF_CLASS(SplineSmooth),
    ZF_CLASS(MathInterpolator),
    ZF_CLASS(Threshold),
    ZF_CLASS(ArrayInterpolationTrigger),
    ZF_CLASS(SplineAdd),
    ZF_CLASS(SplineLine),
    ZF_CLASS(Layer2D),
    ZF_CLASS(BitmapToRender),
    ZF_CLASS(RenderTarget),
    ZF_CLASS(RenderMerge),
};

#undef ZF_CLASS
#undef ZF_CLASS_WITH

const FactoryEntry* findEntry(int typeId)
{
    for (const FactoryEntry& e : factoryTable)
        if (int(e.id) == typeId)
            return &e;
    return nullptr;
}

} // namespace

std::unique_ptr<Operator> createOperator(int typeId)
{
    const FactoryEntry* e = findEntry(typeId);
    return e ? e->create() : nullptr;
}

bool canCreateOperator(int typeId) { return findEntry(typeId) != nullptr; }

} // namespace zf
