#pragma once
// Camera: the scene's viewpoint. In the draw pass it clears by its mask and sets the
// projection; in the light and draw passes it loads the view and records the inverse view
// (camera to world) in the context. One input: the child.

#include "graph/basic_operator.h"
#include "scene/scene_operator.h"

namespace zf {

// The frustum glFrustum gets: left, right, bottom, top, near, far.
struct Frustum {
    double left, right, bottom, top, nearPlane, farPlane;
};

struct CameraLens {
    float fieldOfView; // degrees, the whole angle
    float nearPlane, farPlane;
    float aspect;
    Vector2 zoom;      // divides the half width and half height
    Vector2 lensShift; // moves the centre, in half widths and half heights
};

// The near plane's half height is half the tangent of the whole angle (not of its half) times
// the near distance; the width is the height times the aspect.
Frustum cameraFrustum(const CameraLens& lens);

// (0, 1, 0) turned about the viewing direction by `roll` radians; unturned when looking
// straight up or down.
Vector3 cameraUpVector(const Vector3& eye, const Vector3& target, float roll);

class Camera : public SceneOperator {
public:
    Camera();
    int getTypeId() const override { return int(TypeId::Camera); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    void clearAndProject();
    void loadView(SceneRenderContext& context);

    IntOperator* extraInt_;
    Vector3FloatOperator* eye_;
    Vector3FloatOperator* target_;
    FloatOperator* roll_;
    Vector3FloatOperator* extraVector_;
    FloatOperator* fieldOfView_;
    Vector2FloatOperator* zoom_;
    Vector2FloatOperator* lensShift_;
    FloatOperator* aspect_;
    IntOperator* clearMask_;
    ColorOperator* clearColor_;
    FloatOperator* nearPlane_;
    FloatOperator* farPlane_;
    Vector3FloatOperator* eyeOffset_;
    Vector3FloatOperator* targetOffset_;
};

} // namespace zf
