#include "render/render_classes.h"

#include "graph/class_registry.h"
#include "render/bitmap_to_render.h"
#include "render/layer_2d.h"
#include "render/render_merge.h"
#include "render/render_target.h"

namespace zf {

void registerRenderClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, Layer2D);
    ZF_REGISTER_CLASS(r, BitmapToRender);
    ZF_REGISTER_CLASS(r, RenderTarget);
    ZF_REGISTER_CLASS(r, RenderMerge);
}

} // namespace zf
