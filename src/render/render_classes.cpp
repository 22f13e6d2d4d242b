/*
 * Enters the render operators into the class registry it is handed, one entry per class, with a
 * text on what the class does and another on the inputs it expects. It keeps no state of its own;
 * everything goes into the registry passed in.
 */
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

// A new render operator needs its header included above and an entry here.
void registerRenderClasses(ClassRegistry& r)
{
    // The input texts are plain prose, so a change in what a class accepts must be carried over by
    // hand. For Layer2D, drawToScreen() draws only when there is exactly one input.
    ZF_REGISTER_CLASS(r, Layer2D, "Draws its input's texture as a rectangle on the screen or in a render target", "one render operator whose texture it draws");
    ZF_REGISTER_CLASS(r, BitmapToRender, "Uploads a bitmap as a texture for the render chain", "one bitmap");
    ZF_REGISTER_CLASS(r, RenderTarget, "Where a merge draws: the screen or a texture of its own, cleared first", "none");
    ZF_REGISTER_CLASS(r, RenderMerge, "Draws its inputs, in order, into its first input (a RenderTarget)", "a RenderTarget first, then what it draws, in order");
    ZF_REGISTER_CLASS(r, RenderRadialBlur, "Streaks its input outwards from a centre (light rays)", "one render operator");
    ZF_REGISTER_CLASS(r, fxDetectEdgesSobel, "Edges of its input (Sobel), as a neon outline", "one render operator");
    // The order in this text matters to whoever connects the inputs: sharp picture first, blurred
    // copy second.
    ZF_REGISTER_CLASS(r, DepthOfField, "Mixes a sharp picture and a blurred copy by distance from a focus plane", "two render operators: the sharp picture with depth, then a blurred copy");
    ZF_REGISTER_CLASS(r, fxPS2Blur, "A separable 9-tap blur with a glow factor", "one render operator");
    ZF_REGISTER_CLASS(r, fxResize, "Its input copied to a texture of another size: down before a blur, up after", "one render operator");
    ZF_REGISTER_CLASS(r, ChannelMixer, "Each output channel as a weighted sum of the input's channels", "one render operator");
    ZF_REGISTER_CLASS(r, RenderExtractTextureFIFO, "A frame from a texture history some frames ago", "one RenderTextureFIFO");
    ZF_REGISTER_CLASS(r, RenderTextureFIFO, "Keeps a history of its input's frames (for echoes)", "one render operator to capture");
}

} // namespace zf
