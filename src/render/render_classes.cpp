#include "render/render_classes.h"

#include "graph/class_registry.h"
#include "render/bitmap_to_render.h"
#include "render/channel_mixer.h"
#include "render/depth_of_field.h"
#include "render/fx_detect_edges_sobel.h"
#include "render/fx_ps2_blur.h"
#include "render/fx_resize.h"
#include "render/layer_2d.h"
#include "render/render_extract_texture_fifo.h"
#include "render/render_merge.h"
#include "render/render_radial_blur.h"
#include "render/render_target.h"
#include "render/render_texture_fifo.h"

namespace zf {

void registerRenderClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, Layer2D);
    ZF_REGISTER_CLASS(r, BitmapToRender);
    ZF_REGISTER_CLASS(r, RenderTarget);
    ZF_REGISTER_CLASS(r, RenderMerge);
    ZF_REGISTER_CLASS(r, RenderRadialBlur);
    ZF_REGISTER_CLASS(r, fxDetectEdgesSobel);
    ZF_REGISTER_CLASS(r, DepthOfField);
    ZF_REGISTER_CLASS(r, fxPS2Blur);
    ZF_REGISTER_CLASS(r, fxResize);
    ZF_REGISTER_CLASS(r, ChannelMixer);
    ZF_REGISTER_CLASS(r, RenderExtractTextureFIFO);
    ZF_REGISTER_CLASS(r, RenderTextureFIFO);
}

} // namespace zf
