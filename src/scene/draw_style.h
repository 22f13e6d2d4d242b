#pragma once
// DrawStyle: which faces are drawn and culled, how polygons are filled, alpha testing and
// line width, around each child in the draw pass.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

// The GL calls for a face mode: the face glPolygonMode fills in the fill mode, the face that
// is culled and whether culling is on. Unknown modes act as 0.
struct FaceSetup {
    GLenum polygonFace;
    GLenum cullFace;
    bool cull;
};
FaceSetup faceSetup(int faceMode);
// 0 points, 1 lines, anything else filled.
GLenum polygonFillMode(int fillMode);

class DrawStyle : public SceneOperator {
public:
    DrawStyle();
    int getTypeId() const override { return int(TypeId::DrawStyle); }
    void render(SceneRenderContext& context) override;

private:
    void apply();

    IntOperator* faceMode_;
    IntOperator* fillMode_;
    IntOperator* alphaTest_;
    IntOperator* alphaFunc_;
    FloatOperator* alphaRef_;
    FloatOperator* lineWidth_;
};

} // namespace zf
