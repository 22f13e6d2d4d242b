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
    ZF_REGISTER_CLASS(r, Layer2D, "Draws its input's texture as a rectangle on the screen or in a render target");
    ZF_REGISTER_CLASS(r, BitmapToRender, "Uploads a bitmap as a texture for the render chain");
    ZF_REGISTER_CLASS(r, RenderTarget, "Where a merge draws: the screen or a texture of its own, cleared first");
    ZF_REGISTER_CLASS(r, RenderMerge, "Draws its inputs, in order, into its first input (a RenderTarget)");
    ZF_REGISTER_CLASS(r, RenderRadialBlur, "Streaks its input outwards from a centre (light rays)");
    ZF_REGISTER_CLASS(r, fxDetectEdgesSobel, "Edges of its input (Sobel), as a neon outline");
    ZF_REGISTER_CLASS(r, DepthOfField, "Mixes a sharp picture and a blurred copy by distance from a focus plane");
    ZF_REGISTER_CLASS(r, fxPS2Blur, "A separable 9-tap blur with a glow factor");
    ZF_REGISTER_CLASS(r, fxResize, "Its input copied to a texture of another size: down before a blur, up after");
    ZF_REGISTER_CLASS(r, ChannelMixer, "Each output channel as a weighted sum of the input's channels");
    ZF_REGISTER_CLASS(r, RenderExtractTextureFIFO, "A frame from a texture history some frames ago");
    ZF_REGISTER_CLASS(r, RenderTextureFIFO, "Keeps a history of its input's frames (for echoes)");
}

} // namespace zf
