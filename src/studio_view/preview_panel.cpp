/*
 * Shows a node's output in a window of its own, in a form chosen by the node's class. Bitmaps,
 * meshes and splines are executed first when dirty; a render node's texture is shown as it stands,
 * and a scene is drawn anew into a small framebuffer. The uploaded bitmap and the mesh's bounds
 * are kept between frames, each under the node's address and change counter, so that another node
 * or a new result replaces them. Pictures are only queued here as ImGui commands, so their
 * textures must last until the lists are rendered.
 */
#include "studio_view/preview_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bitmap_operator.h"
#include "graph/array_operator.h"
#include "graph/float_operator.h"
#include "mesh/mesh_operator.h"
#include "render/active_render_target.h"
#include "render/frame.h"
#include "render/gl.h"
#include "render/render_context.h"
#include "render/render_operator.h"
#include "render/render_texture.h"
#include "scene/scene_operator.h"
#include "scene/scene_to_render.h"
#include "studio_view/panel_drawing.h"
#include "studio_view/panel_layout.h"
#include "spline/spline_operator.h"

namespace zf {

namespace {

constexpr float previewWidth = 340;
constexpr Vector2i sceneSize{320, 180};
constexpr std::size_t mostEdges = 6000; // a wireframe's lines drawn, at most

// An image of `w` x `h` as large as the panel allows, its alpha not blended over the panel.
// The picture as large as the window's room allows, never larger than it is, in its own shape.
void showTexture(GLuint texture, int w, int h, bool flipped)
{
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // A 1024 x 512 image in a room of 340 x 240 gets the smallest of 1, 0.33 and 0.47, and so is
    // shown at 340 x 170. The floors keep the scale positive when there is no room or no size.
    const float scale = std::min({1.0f, std::max(16.0f, room.x) / static_cast<float>(std::max(1, w)),
                                  std::max(16.0f, room.y) / static_cast<float>(std::max(1, h))});
    ImDrawList* draw = ImGui::GetWindowDrawList();
    beginOpaque(*draw);
    // Uploaded images have their top row at v = 0, while pictures rendered by GL have their bottom
    // row there; `flipped` swaps v for those.
    ImGui::Image(textureId(texture), ImVec2(static_cast<float>(w) * scale, static_cast<float>(h) * scale),
                 ImVec2(0, flipped ? 1.0f : 0.0f), ImVec2(1, flipped ? 0.0f : 1.0f));
    endOpaque(*draw);
}

// The panel's drawing area for a picture of lines: a dark box of the preview's width.
ImVec2 canvas(float height, ImVec2& origin)
{
    // Taken before Dummy, which moves the cursor on. The caller draws its lines relative to this
    // corner.
    origin = ImGui::GetCursorScreenPos();
    const ImVec2 size(previewWidth, height);
    ImGui::GetWindowDrawList()->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(12, 12, 16, 255));
    ImGui::Dummy(size);
    return size;
}

} // namespace

PreviewPanel::PreviewPanel() = default;
PreviewPanel::~PreviewPanel() = default;

void PreviewPanel::draw(Operator& node, DemoContext& context, double wallSeconds)
{
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On a display 1280 wide this is x = 530; the window is 360 wide and ends at 890, just left of
    // the inspector's opening place at 900.
    ImGui::SetNextWindowPos(ImVec2(display.x - inspectorWidth - previewWidth - 30, 40), panelPlacement());
    ImGui::SetNextWindowSize(ImVec2(previewWidth + 20, 280), panelPlacement());
    ImGui::SetNextWindowCollapsed(false, panelPlacement());
    // False when the window is folded: the node is then neither executed nor drawn, but End is
    // still owed.
    const bool shown = ImGui::Begin("preview");
    if (shown)
        drawOutput(node, context, wallSeconds);
    ImGui::End();
}

void PreviewPanel::drawOutput(Operator& node, DemoContext& context, double wallSeconds)
{
    // The first class that matches wins, so the order counts for a node that answers to more than
    // one. Each function called here dereferences the same cast again and relies on this test.
    if (asBitmapOperator(&node))
        drawBitmap(node);
    else if (asRenderOperator(&node))
        drawTexture(node);
    else if (asMeshOperator(&node))
        drawMesh(node, wallSeconds);
    else if (asSpline(&node))
        drawSpline(node);
    else if (asSceneOperator(&node))
        drawScene(node, context);
    else if (ArrayOperator* array = node.asArray()) {
        const std::vector<float>& values = array->getArray();
        ImGui::Text("%zu values", values.size());
        // At most 4096 values are plotted, though the text gives the full count. FLT_MAX for both
        // limits lets ImGui take the scale from the values.
        ImGui::PlotHistogram("##array", values.data(), static_cast<int>(std::min<std::size_t>(values.size(), 4096)), 0,
                             nullptr, FLT_MAX, FLT_MAX, ImVec2(previewWidth, 80));
    } else if (FloatOperator* value = node.asFloat()) {
        ImGui::Text("value %.6g (plot: over time)", value->getValue());
    } else {
        ImGui::TextDisabled("nothing to show for this class");
    }
}

void PreviewPanel::drawBitmap(Operator& node)
{
    BitmapOperator& bitmap = *asBitmapOperator(&node);
    // Executed before the image and the change counter are read, so that both belong to the new
    // result.
    if (bitmap.isDirty())
        executeOperator(bitmap);
    const PixelImage& image = bitmap.getImage();
    ImGui::Text("%d x %d", image.width(), image.height());
    if (image.empty())
        return;
    // Uploaded again only when the bitmap changed.
    if (!image_ || imageOf_ != &node || imageChange_ != node.getChangeCounter()) {
        uploadImage(image_, image, GL_LINEAR);
        // Two nodes can have equal counters, so the address is kept beside the counter.
        imageOf_ = &node;
        imageChange_ = node.getChangeCounter();
    }
    showTexture(image_, image.width(), image.height(), false);
}

void PreviewPanel::drawTexture(Operator& node)
{
    RenderOperator& render = *asRenderOperator(&node);
    const RenderTexture* output = render.getRenderTexture();
    // A node without a texture of its own has nothing to show here.
    if (!output || output->width <= 0) {
        ImGui::TextDisabled("draws straight onto the screen: see the picture");
        return;
    }
    ImGui::Text("%d x %d texture (as drawn in the last frame it played)", output->width, output->height);
    showTexture(render.getTexture(), output->width, output->height, true);
}

void PreviewPanel::drawMesh(Operator& node, double wallSeconds)
{
    MeshOperator& meshOperator = *asMeshOperator(&node);
    if (meshOperator.isDirty())
        executeOperator(meshOperator);
    const Mesh& mesh = meshOperator.mesh();
    ImGui::Text("%zu vertices: %d points, %d lines, %d triangles, %d quads", mesh.vertices.size(), mesh.pointCount,
                mesh.lineCount, mesh.triangleCount, mesh.quadCount);
    if (mesh.vertices.empty())
        return;
    // Its bounds, found again only when the mesh changed.
    if (boundsOf_ != &node || boundsChange_ != node.getChangeCounter()) {
        // Starting from a real vertex needs the mesh not to be empty, which the return above
        // ensures.
        Vector3 low = mesh.vertices[0].position, high = low;
        for (const MeshVertex& v : mesh.vertices) {
            low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
            high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
        }
        middle_ = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
        // Half the box's diagonal: a cube of side 2 gives about 1.73. No vertex lies farther from
        // the middle, and the floor keeps the division by the radius finite when all vertices
        // coincide.
        radius_ = std::max(1e-6f, std::hypot(high.x - low.x, high.y - low.y, high.z - low.z) / 2);
        boundsOf_ = &node;
        boundsChange_ = node.getChangeCounter();
    }
    const Vector3 middle = middle_;
    const float radius = radius_;
    // Turning about the vertical, seen a little from above, scaled to the box.
    ImVec2 origin;
    const ImVec2 size = canvas(200, origin);
    // 0.6 radians a second, a full turn in about ten and a half seconds, by the wall clock.
    const auto angle = static_cast<float>(wallSeconds * 0.6);
    const float c = std::cos(angle), s = std::sin(angle), tilt = 0.35f;
    // The radius becomes 90 of the box's 200 pixels, so the mesh fits at every angle with 10 to
    // spare above and below.
    const float scale = size.y * 0.45f / radius;
    // A turn about y, then the tilt about the screen's x axis. Depth is dropped without
    // perspective, and y is subtracted because the screen's y grows downwards.
    const auto project = [&](const Vector3& p) {
        const float x = (p.x - middle.x) * c + (p.z - middle.z) * s;
        const float z = -(p.x - middle.x) * s + (p.z - middle.z) * c;
        const float y = (p.y - middle.y) * std::cos(tilt) - z * std::sin(tilt);
        return ImVec2(origin.x + size.x / 2 + x * scale, origin.y + size.y / 2 - y * scale);
    };
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(origin, ImVec2(origin.x + size.x, origin.y + size.y), true);
    const auto polygons = [&](std::size_t first, int count, int corners) {
        // Thins out large meshes by skipping whole polygons: 4000 triangles have 12000 edges,
        // 12000 / 6000 is 2, and every second triangle is drawn. The floor of 1 keeps the loop
        // moving for small or empty groups.
        const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(count) * static_cast<std::size_t>(corners) / mostEdges);
        for (std::size_t f = 0; f < static_cast<std::size_t>(count); f += every) {
            const std::size_t at = first + f * static_cast<std::size_t>(corners);
            // The remainder leads the last corner back to the first: edges 0-1, 1-2 and 2-0 for a
            // triangle.
            for (int k = 0; k < corners; ++k)
                draw->AddLine(project(mesh.vertices[at + static_cast<std::size_t>(k)].position),
                              project(mesh.vertices[at + static_cast<std::size_t>((k + 1) % corners)].position),
                              IM_COL32(140, 200, 255, 160));
        }
    };
    // The vertices lie grouped by kind, with the points first, so the lines start at pointCount.
    // The points themselves are not drawn.
    polygons(static_cast<std::size_t>(mesh.pointCount), mesh.lineCount, 2);
    polygons(mesh.firstTriangleVertex(), mesh.triangleCount, 3);
    polygons(mesh.firstQuadVertex(), mesh.quadCount, 4);
    draw->PopClipRect();
}

void PreviewPanel::drawSpline(Operator& node)
{
    SplineOperator& spline = *asSpline(&node);
    if (spline.isDirty())
        executeOperator(spline);
    ImGui::DragFloatRange2("t", &splineFrom_, &splineTo_, 0.05f, -1000, 1000, "from %.2f", "to %.2f");
    ImGui::Combo("seen along", &splinePlane_, "z (x-y)\0y (x-z)\0x (z-y)\0");
    constexpr int samples = 200;
    std::vector<ImVec2> points;
    // Inside out to begin with, so that the first sample sets both corners.
    ImVec2 low(1e30f, 1e30f), high(-1e30f, -1e30f);
    for (int i = 0; i < samples; ++i) {
        // Dividing by samples - 1 includes both ends: i = 0 falls on splineFrom_ and i = 199 on
        // splineTo_.
        const Vector3 p = spline.evaluate(splineFrom_ + (splineTo_ - splineFrom_) * static_cast<float>(i) / (samples - 1));
        // The combo's index chooses which two coordinates go across and up.
        const ImVec2 q = splinePlane_ == 0 ? ImVec2(p.x, p.y) : splinePlane_ == 1 ? ImVec2(p.x, p.z) : ImVec2(p.z, p.y);
        points.push_back(q);
        low = ImVec2(std::min(low.x, q.x), std::min(low.y, q.y));
        high = ImVec2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    ImVec2 origin;
    const ImVec2 size = canvas(180, origin);
    // One scale for both axes keeps the curve's shape, with 10 pixels free on each side. A curve 8
    // wide and 2 high gets the smaller of 320 / 8 = 40 and 160 / 2 = 80. The floors cover a flat
    // curve or an empty range of t.
    const float scale = std::min((size.x - 20) / std::max(1e-6f, high.x - low.x), (size.y - 20) / std::max(1e-6f, high.y - low.y));
    for (ImVec2& p : points)
        p = ImVec2(origin.x + size.x / 2 + (p.x - (low.x + high.x) / 2) * scale,
                   origin.y + size.y / 2 - (p.y - (low.y + high.y) / 2) * scale);
    ImGui::GetWindowDrawList()->AddPolyline(points.data(), samples, IM_COL32(255, 200, 90, 255), 0, 1.5f);
    // The green dot marks the start of the range, which shows the direction of travel.
    ImGui::GetWindowDrawList()->AddCircleFilled(points.front(), 3, IM_COL32(120, 255, 120, 255));
}

// The scene below the node drawn off-screen, as SceneToRender draws it; a Camera in it sets
// the view, otherwise one at (0, 2, 8) looks at the middle.
void PreviewPanel::drawScene(Operator& node, DemoContext& context)
{
    // Made for the first scene shown and kept for later ones, since the size never changes.
    if (!scene_)
        scene_ = std::make_unique<OffscreenFramebuffer>(sceneSize);
    const ScreenStandIn standIn(context, *scene_);
    // The scene may change any GL state, and the studio goes on drawing after it.
    // setInitialFrameState then gives the scene a known start instead of what earlier drawing
    // left.
    glPushAttrib(allAttributeGroups);
    setInitialFrameState();
    glClearColor(0.05f, 0.05f, 0.07f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The matrices are kept by value: the scene may use the whole depth of GL's stacks.
    GLdouble projection[16], modelview[16];
    // glPushAttrib does not save the matrices' contents, so these two are read here and loaded
    // back by hand.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    // gluPerspective and gluLookAt multiply the current matrix, so each needs the identity first.
    glLoadIdentity();
    // The cast makes the aspect 320 / 180 = 1.78; in integers it would be 1.
    gluPerspective(45, static_cast<double>(sceneSize.x) / sceneSize.y, 0.1, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 2, 8, 0, 0, 0, 0, 1, 0);
    {
        // The braces end this scope before the matrices are loaded back.
        const FrameScope frame;
        renderScene(*asSceneOperator(&node));
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelview);
    glPopAttrib();
    // Queued now and sampled later, when ImGui's lists are rendered; scene_ is a member and so
    // still holds the texture then.
    showTexture(scene_->colorTexture(), sceneSize.x, sceneSize.y, true);
}

} // namespace zf
