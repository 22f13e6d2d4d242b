/*
 * Takes a GL light in the light pass, points it as a cone and, when its shadow switch is on,
 * writes what the shadow loop needs into the record that belongs to that GL light. The cone is set
 * through the current modelview, but the shadow record needs world space, so the same modelview is
 * multiplied by the camera's inverse view there. The depth texture is kept between frames and
 * acquired again only when its side changes. Parameter values are clamped where they are used, so
 * GL and the matrix code get numbers in their ranges.
 */
#include "scene/spot_light.h"

#include <algorithm>
#include <cmath>

#include "render/render_context.h"

namespace zf {

// The start value 4096 stands if GL leaves it unwritten. The inner clamp keeps the upper bound at
// 16 or more, because std::clamp needs its bounds in order. With a GL limit of 2048, asking for
// 5000 gives 2048 and asking for 0 gives 16.
int shadowMapSide(int asked)
{
    GLint largest = 4096;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return std::clamp(asked, 16, std::clamp(static_cast<int>(largest), 16, 4096));
}

SpotLight::SpotLight()
{
    direction_ = addParameter<Vector3FloatOperator>("direction", "where the cone points, in the light's own space", {0, -1, 0});
    cutoff_ = addParameter<FloatOperator>("cutoff", "the cone's half angle in degrees, 0 to 90", {30});
    exponent_ = addParameter<FloatOperator>("exponent", "how fast the light falls off towards the cone's edge, 0 to 128", {4});
    castShadow_ = addParameter<IntOperator>("castShadow", "1: what the light sees casts a shadow", {1});
    shadowMapSize_ = addParameter<IntOperator>("shadowMapSize", "texels a side of the shadow map, 16 to 4096", {1024});
    nearPlane_ = addParameter<FloatOperator>("nearPlane", "nearest distance that casts a shadow", {0.5});
    farPlane_ = addParameter<FloatOperator>("farPlane", "farthest distance that casts a shadow", {50});
}

void SpotLight::render(SceneRenderContext& context)
{
    if (context.pass == ScenePass::lightPass) {
        const GLenum light = enableLight();
        if (light != 0) {
            aim(light);
            if (castShadow_->getValue() != 0)
                fillShadowRecord(context, light);
        }
        // Counted even when enableLight gave 0, so the count can exceed the lights that were
        // really switched on.
        ++context.lightCount;
    }
    renderChildren(context);
}

// GL takes the direction through the current modelview, as it does the position.
void SpotLight::aim(GLenum light)
{
    const Vector3 d = direction_->get();
    const float direction[3] = {d.x, d.y, d.z};
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    // GL rejects a cutoff or exponent out of range and keeps the value set before, so both are
    // clamped first.
    glLightf(light, GL_SPOT_CUTOFF, std::clamp(cutoff_->getValue(), 0.0f, 90.0f));
    glLightf(light, GL_SPOT_EXPONENT, std::clamp(exponent_->getValue(), 0.0f, 128.0f));
}

Matrix4 lightViewProjection(const Vector3& position, const Vector3& direction, double coneDegrees, double nearPlane,
                            double farPlane)
{
    Vector3 forward = direction;
    normalizeInPlace(forward);
    // Any up that is not along the view will do: the map is square and its roll does not matter.
    const Vector3 up = std::abs(forward.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    // The cross product is shorter than 1 unless forward and up are perpendicular, hence the
    // normalizing. The next one needs none, being made of two perpendicular unit vectors.
    Vector3 side = cross(forward, up);
    normalizeInPlace(side);
    const Vector3 trueUp = cross(side, forward);
    Matrix4 view = identity();
    const Vector3 rows[3] = {side, trueUp, {-forward.x, -forward.y, -forward.z}};
    for (int r = 0; r < 3; ++r) {
        view.m[r] = rows[r].x;
        view.m[4 + r] = rows[r].y;
        view.m[8 + r] = rows[r].z;
        // Matrices are column-major, so this is the last column. It moves the light's position to
        // the origin after the rotation.
        view.m[12 + r] = -(rows[r].x * position.x + rows[r].y * position.y + rows[r].z * position.z);
    }
    // Dividing by 360 instead of 180 halves the whole angle as it becomes radians: 90 degrees
    // gives tan 45 and f = 1.
    const double f = 1.0 / std::tan(coneDegrees * 3.14159265358979 / 360.0);
    Matrix4 projection;
    projection.m[0] = static_cast<float>(f);
    projection.m[5] = static_cast<float>(f);
    // Together with m[14] this maps the near plane to depth -1 and the far plane to 1. The planes
    // must differ, or both divide by zero.
    projection.m[10] = static_cast<float>((farPlane + nearPlane) / (nearPlane - farPlane));
    projection.m[11] = -1;
    projection.m[14] = static_cast<float>(2 * farPlane * nearPlane / (nearPlane - farPlane));
    return multiply(projection, view);
}

void SpotLight::fillShadowRecord(SceneRenderContext& context, GLenum light)
{
    const int side = shadowMapSide(shadowMapSize_->getValue());
    if (!shadowMap_ || shadowMap_->width != side) {
        // Making a texture binds its framebuffer; the scene's destination stays bound.
        GLint destination = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &destination);
        shadowMap_ = renderTexturePool().acquire({side, side}, true);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(destination));
    }

    // Where the light is in the world: the camera's inverse view times the current modelview.
    Matrix4 modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    const Matrix4 toWorld = multiply(context.cameraToWorld, modelview);
    const Vector3 position = transformPoint(toWorld, {0, 0, 0});
    const Vector3 d = direction_->get();
    // Subtracting the transformed origin cancels the translation and leaves only the turned and
    // scaled direction.
    const Vector3 direction = transformPoint(toWorld, d) - position;
    const double nearPlane = std::max(1e-3, static_cast<double>(nearPlane_->getValue()));
    // Keeps the far plane beyond the near one: near 0.5 and far 0.2 give a far plane of 0.5005.
    const double farPlane = std::max(nearPlane * 1.001, static_cast<double>(farPlane_->getValue()));
    // The whole angle stays between 1 and 178 degrees, where the tangent is finite and not zero.
    const double cone = 2.0 * std::clamp(static_cast<double>(cutoff_->getValue()), 0.5, 89.0);

    LightShadowRecord& record = context.lights[static_cast<std::size_t>(light - GL_LIGHT0)];
    record.castsShadow = true;
    record.shadowMapSize = side;
    // A plain pointer: shadowMap_ keeps the ownership, so the record must not outlive it.
    record.shadowTarget = shadowMap_.get();
    record.lightProjection = lightViewProjection(position, direction, cone, nearPlane, farPlane);
}

} // namespace zf
