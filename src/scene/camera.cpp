/*
 * Turns the camera's parameters into fixed-function GL state for one child. The draw pass clears
 * and sets the projection, each pass but the shadow pass loads the view and records its inverse,
 * and the shadow pass starts from an identity modelview instead. Only the texture matrix is pushed
 * and popped around the child; the projection and modelview stay as they were set.
 */
#include "scene/camera.h"

#include <cmath>

#include "math/scalar.h"

namespace zf {

Frustum cameraFrustum(const CameraLens& lens)
{
    // t is the full height of the near plane. With the defaults, 60 degrees and near 0.1, t is
    // about 0.173, so the half height is 0.087 and, at aspect 1.3333, the half width is 0.115.
    const double t = std::tan(lens.fieldOfView * 3.1416 / 180.0) * lens.nearPlane;
    const double w = t * lens.aspect;
    const double halfWidth = w / 2, halfHeight = t / 2;
    // The shift is measured in half sizes before zoom, so zooming does not move the centre. A
    // lensShift.x of 1 with zoom.x 2 spans 0.5 to 1.5 half widths.
    const double centreX = lens.lensShift.x * halfWidth, centreY = lens.lensShift.y * halfHeight;
    const double extentX = halfWidth / lens.zoom.x, extentY = halfHeight / lens.zoom.y;
    return {centreX - extentX, centreX + extentX, centreY - extentY, centreY + extentY, lens.nearPlane, lens.farPlane};
}

Vector3 cameraUpVector(const Vector3& eye, const Vector3& target, float roll)
{
    Vector3 direction = target - eye;
    normalizeInPlace(direction);
    // The result need not be perpendicular to the view: gluLookAt uses only the part of the up
    // vector that is.
    return rotateAboutAxis({0, 1, 0}, direction, roll);
}

Camera::Camera()
{
    extraInt_ = addParameter<IntOperator>("extraInt", "read, not used");
    eye_ = addParameter<Vector3FloatOperator>("eye", "where the camera is", {0, 0, 5});
    target_ = addParameter<Vector3FloatOperator>("target", "the point it looks at");
    roll_ = addParameter<FloatOperator>("roll", "turn of the up direction about the view, radians");
    extraVector_ = addParameter<Vector3FloatOperator>("extraVector", "read, not used");
    fieldOfView_ = addParameter<FloatOperator>("fieldOfView", "degrees: the whole vertical angle", {60});
    zoom_ = addParameter<Vector2FloatOperator>("zoom", "divides the view's half width and height", {1, 1});
    lensShift_ = addParameter<Vector2FloatOperator>("lensShift", "moves the view's centre, in half widths and half heights");
    aspect_ = addParameter<FloatOperator>("aspect", "width / height of the view (16:9 is 1.7778)", {1.3333});
    clearMask_ = addParameter<IntOperator>("clearMask", "1 clears colour, 2 depth, 3 both", {3});
    clearColor_ = addParameter<ColorOperator>("clearColor", "the colour it clears to", {0, 0, 0, 255});
    nearPlane_ = addParameter<FloatOperator>("nearPlane", "nearest distance drawn", {0.1});
    farPlane_ = addParameter<FloatOperator>("farPlane", "farthest distance drawn", {100});
    eyeOffset_ = addParameter<Vector3FloatOperator>("eyeOffset", "added to eye (for shakes)");
    targetOffset_ = addParameter<Vector3FloatOperator>("targetOffset", "added to target");
}

void Camera::execute()
{
    clearDirty();
    // A clean child is not executed again. With no input or several, only the camera's own flag is
    // cleared.
    if (inputs.size() == 1 && inputs[0]->isDirty())
        executeOperator(*inputs[0]);
}

void Camera::clearAndProject()
{
    const auto color = clearColor_->getColor();
    glClearColor(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f);
    const int mask = clearMask_->getValue();
    // The bits are tested one by one, so 3 clears both buffers, while 0 or 4 gives an empty mask
    // and clears nothing.
    glClear(((mask & 1) ? GL_COLOR_BUFFER_BIT : 0u) | ((mask & 2) ? GL_DEPTH_BUFFER_BIT : 0u));

    glMatrixMode(GL_PROJECTION);
    // glFrustum multiplies the current matrix, so without the identity the projection would pile
    // up from frame to frame.
    glLoadIdentity();
    const Frustum f = cameraFrustum({fieldOfView_->getValue(), nearPlane_->getValue(), farPlane_->getValue(),
                                     aspect_->getValue(), zoom_->get(), lensShift_->get()});
    glFrustum(f.left, f.right, f.bottom, f.top, f.nearPlane, f.farPlane);
}

void Camera::loadView(SceneRenderContext& context)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vector3 eye = eye_->get() + eyeOffset_->get();
    const Vector3 target = target_->get() + targetOffset_->get();
    const Vector3 up = cameraUpVector(eye, target, roll_->getValue());
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z);

    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    // The matrix was built from the identity by gluLookAt alone, so it holds just a rotation and a
    // translation, and the cheaper rigid inverse is enough.
    rigidInverseInPlace(view);
    context.cameraToWorld = view;
}

void Camera::render(SceneRenderContext& context)
{
    // Without exactly one child nothing at all is done: no clear, no matrices, no pushes.
    if (inputs.size() != 1)
        return;
    const bool shadowPass = context.pass == ScenePass::shadowPass;
    bool pushedTexture = false;
    if (!shadowPass) {
        if (context.pass == ScenePass::drawPass)
            clearAndProject();
        // The active unit's texture matrix starts from the identity under every camera.
        glMatrixMode(GL_TEXTURE);
        // The result is kept because the pop below may only follow a push that took place. When
        // the stack is full, the child is drawn with the texture matrix already there.
        pushedTexture = context.stacks.pushTexture();
        if (pushedTexture)
            glLoadIdentity();
        else
            reportStackFull("texture matrix");
        loadView(context);
    }
    if (shadowPass) {
        // The light's projection takes the world as it is: the camera's view has no part.
        glMatrixMode(GL_MODELVIEW);
        // From here the modelview holds only what the nodes below multiply in, which takes their
        // vertices to world space.
        glLoadIdentity();
    }
    SceneOperator* child = childAt(0);
    // Highlights are computed from the direction of each vertex to the eye, not from one fixed
    // direction.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    if (child)
        child->renderNode(context);
    if (pushedTexture) {
        // The child may have left another matrix mode current, and glPopMatrix pops whichever
        // stack the mode selects.
        glMatrixMode(GL_TEXTURE);
        context.stacks.popTexture();
    }
}

} // namespace zf
