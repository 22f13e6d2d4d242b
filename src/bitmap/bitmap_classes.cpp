#include "bitmap/bitmap_classes.h"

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
#include "graph/class_registry.h"

namespace zf {

void registerBitmapClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, AdjustLevel2D, 256, 256);
    ZF_REGISTER_CLASS(r, Transform2D, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Merge, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Text, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Canvas, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Rect, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Gradient, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, CanvasSize, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, ExternalBitmapRAW);
    ZF_REGISTER_CLASS(r, Radial, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Blur, 256, 256);
    ZF_REGISTER_CLASS(r, PerlinNoise, 256, 256);
    ZF_REGISTER_CLASS(r, NormalMap, defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Displace, defaultBitmapSize.x, defaultBitmapSize.y);
}

} // namespace zf
