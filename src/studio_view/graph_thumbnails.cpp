/*
 * Draws a node's latest picture into a box of the graph view. A bitmap goes through a texture kept
 * per item in bitmaps_, while a render operator's own texture is drawn directly; both are placed
 * by fitted and drawn between beginOpaque and endOpaque.
 */
#include "studio_view/graph_thumbnails.h"

#include <algorithm>

#include "bitmap/bitmap_operator.h"
#include "render/gl.h"
#include "render/render_operator.h"
#include "render/render_texture.h"
#include "studio_view/panel_drawing.h"

namespace zf {

namespace {

// The largest size of a w x h picture that fits the box, centred in it.
void fitted(ImVec2 a, ImVec2 b, int w, int h, ImVec2& from, ImVec2& to)
{
    // The tighter side sets the scale: a 200 x 100 picture in a 100 x 100 box gets 0.5 and is
    // drawn 100 x 50, 25 below the top. The max keeps a zero size from dividing by zero.
    const float scale = std::min((b.x - a.x) / static_cast<float>(std::max(w, 1)), (b.y - a.y) / static_cast<float>(std::max(h, 1)));
    const float dw = static_cast<float>(w) * scale, dh = static_cast<float>(h) * scale;
    from = ImVec2((a.x + b.x - dw) / 2, (a.y + b.y - dh) / 2);
    to = ImVec2(from.x + dw, from.y + dh);
}

} // namespace

void GraphThumbnails::draw(ImDrawList& draw, int item, Operator& node, ImVec2 a, ImVec2 b)
{
    ImVec2 from, to;
    if (BitmapOperator* bitmap = asBitmapOperator(&node)) {
        const PixelImage& image = bitmap->getImage();
        if (image.empty())
            return;
        Uploaded& up = bitmaps_[item];
        // The counter alone is not enough: another operator may stand under the same item number
        // with an equal count, so the address is compared too.
        if (!up.texture || up.of != &node || up.change != node.getChangeCounter()) {
            uploadImage(up.texture, image, GL_LINEAR);
            up.of = &node;
            up.change = node.getChangeCounter();
        }
        fitted(a, b, image.width(), image.height(), from, to);
        beginOpaque(draw);
        draw.AddImage(textureId(up.texture), from, to);
        endOpaque(draw);
    } else if (RenderOperator* render = asRenderOperator(&node)) {
        const RenderTexture* output = render->getRenderTexture();
        if (!output || output->width <= 0)
            return;
        fitted(a, b, output->width, output->height, from, to);
        // Render textures are stored bottom row first.
        beginOpaque(draw);
        draw.AddImage(textureId(render->getTexture()), from, to, ImVec2(0, 1), ImVec2(1, 0));
        endOpaque(draw);
    }
}

} // namespace zf
