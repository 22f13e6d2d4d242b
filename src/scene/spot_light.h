#pragma once
// SpotLight: a PointLight that shines in a cone and may cast a shadow. Its fields follow the
// PointLight's: a direction, the cone's half angle and its falloff, then the shadow's switch,
// map size and the near and far planes of the light's view. In the light pass it takes a GL
// light as a PointLight does (and counts the same way), points it, and when it casts a shadow
// fills its light's shadow record: a pooled depth texture and the light's projection, taken
// from where the light is in the world. The shadow loop then draws the scene's depth from the
// light into that texture.

#include "scene/point_light.h"
#include "render/render_texture_pool.h"

namespace zf {

// Shadow maps are square, from 16 to 4096 texels a side (less where GL allows less).
int shadowMapSide(int asked);

class SpotLight : public PointLight {
public:
    SpotLight();
    int getTypeId() const override { return int(TypeId::SpotLight); }
    void render(SceneRenderContext& context) override;

private:
    void aim(GLenum light);
    void fillShadowRecord(SceneRenderContext& context, GLenum light);

    Vector3FloatOperator* direction_;
    FloatOperator* cutoff_;
    FloatOperator* exponent_;
    IntOperator* castShadow_;
    IntOperator* shadowMapSize_;
    FloatOperator* nearPlane_;
    FloatOperator* farPlane_;
    PooledTexture shadowMap_;
};

// The light's view of the world: a perspective of `coneDegrees` (the whole angle, square)
// between the planes, looking from `position` along `direction`.
Matrix4 lightViewProjection(const Vector3& position, const Vector3& direction, double coneDegrees, double nearPlane,
                            double farPlane);

} // namespace zf
