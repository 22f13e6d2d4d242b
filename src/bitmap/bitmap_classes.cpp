/*
 * Enters the bitmap operators in a class registry, one call per class. Each entry joins a class to
 * a sentence on what it does and a phrase on the inputs it expects, followed, for classes with a
 * starting size, by a width and height. The registry belongs to the caller and is only added to
 * here.
 */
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
    // The two numbers match the width and height that the AdjustLevel2D constructor takes. This
    // class, Blur and PerlinNoise start at 256 x 256; the other sized classes share
    // defaultBitmapSize, so changing that constant leaves these three as they are.
    ZF_REGISTER_CLASS(r, AdjustLevel2D, "Levels of a bitmap: input range, gamma and output range per channel", "one bitmap", 256, 256);
    ZF_REGISTER_CLASS(r, Transform2D, "Moves, turns and zooms a bitmap (sampling with wrap-around)", "one bitmap", defaultBitmapSize.x, defaultBitmapSize.y);
    // The input text names the base before the overlay because the two inputs have different
    // roles; keep its order in step with the operator.
    ZF_REGISTER_CLASS(r, Merge, "Lays one bitmap over another with a blend function and an alpha routine", "two bitmaps: the base, then the overlay", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Text, "A line of text in a system font over its input bitmap (or transparent black)", "optionally one bitmap to write on", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Canvas, "A bitmap of one colour, of a given size", "none", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Rect, "Draws a filled rectangle onto its input bitmap", "optionally one bitmap to draw on", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Gradient, "A linear colour ramp between two points", "optionally one bitmap to draw over", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, CanvasSize, "Its input bitmap on a canvas of another size: aligned, tiled or filled", "one bitmap", defaultBitmapSize.x, defaultBitmapSize.y);
    // The one entry without a size: its pixels are stored in the project.
    ZF_REGISTER_CLASS(r, ExternalBitmapRAW, "A bitmap stored in the project as raw pixels", "none");
    ZF_REGISTER_CLASS(r, Radial, "A radial colour ramp around a centre", "optionally one bitmap to draw over", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Blur, "A box, tent or Gaussian blur of a bitmap, horizontal, vertical or both", "one bitmap", 256, 256);
    ZF_REGISTER_CLASS(r, PerlinNoise, "Perlin noise clouds between two colours, seamless if asked", "none", 256, 256);
    ZF_REGISTER_CLASS(r, NormalMap, "A tangent-space normal map from a height image (height kept in alpha)", "one bitmap (its red is the height)", defaultBitmapSize.x, defaultBitmapSize.y);
    ZF_REGISTER_CLASS(r, Displace, "Moves the pixels of a bitmap by a displacement map (its second input)", "two bitmaps: the picture, then the displacement map", defaultBitmapSize.x, defaultBitmapSize.y);
}

} // namespace zf
