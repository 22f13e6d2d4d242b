#pragma once
// The selected node's output, live, in a window of its own: a bitmap as an image with its size, a
// render operator's texture, a mesh as a turning wireframe with its counts, a spline as a
// curve, an array as bars, a float's value, a scene node drawn through its own camera (or one
// looking at the middle from the front). Only the selected node is previewed.

#include <memory>

#include "math/vector.h"
#include "render/gl_handles.h"

namespace zf {

class DemoContext;
class Operator;
class OffscreenFramebuffer;

class PreviewPanel {
public:
    PreviewPanel();
    ~PreviewPanel();
    void draw(Operator& node, DemoContext& context, double wallSeconds);

private:
    void drawOutput(Operator& node, DemoContext& context, double wallSeconds);
    void drawBitmap(Operator& node);
    void drawTexture(Operator& node);
    void drawMesh(Operator& node, double wallSeconds);
    void drawSpline(Operator& node);
    void drawScene(Operator& node, DemoContext& context);

    GlTexture image_;              // a bitmap's pixels
    const Operator* imageOf_ = nullptr;
    int imageChange_ = -1;
    const Operator* boundsOf_ = nullptr; // the mesh whose middle and radius these are
    int boundsChange_ = -1;
    Vector3 middle_;
    float radius_ = 1;
    std::unique_ptr<OffscreenFramebuffer> scene_; // a scene node drawn
    float splineFrom_ = 0, splineTo_ = 10;
    int splinePlane_ = 0;          // 0: x-y, 1: x-z, 2: z-y
};

} // namespace zf
