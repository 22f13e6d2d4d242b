#include "scene/scene_classes.h"

#include "scene/camera.h"
#include "scene/draw_style.h"
#include "scene/fog.h"
#include "scene/material.h"
#include "scene/mesh_to_scene.h"
#include "scene/point_light.h"
#include "scene/scene_add.h"
#include "scene/scene_dust_particles.h"
#include "scene/scene_multiply.h"
#include "scene/scene_normal_mapper.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform.h"
#include "scene/scene_transform_uv.h"
#include "scene/scene_wire_deform.h"
#include "scene/set_texture.h"
#include "scene/z_buffer.h"

namespace zf {

void registerSceneClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, SceneToRender);
    ZF_REGISTER_CLASS(r, Camera);
    ZF_REGISTER_CLASS(r, SceneAdd);
    ZF_REGISTER_CLASS(r, SceneTransformUV);
    ZF_REGISTER_CLASS(r, Fog);
    ZF_REGISTER_CLASS(r, Material);
    ZF_REGISTER_CLASS(r, SetTexture);
    ZF_REGISTER_CLASS(r, SceneWireDeform);
    ZF_REGISTER_CLASS(r, SceneTransform);
    ZF_REGISTER_CLASS(r, MeshToScene);
    ZF_REGISTER_CLASS(r, SceneMultiply);
    ZF_REGISTER_CLASS(r, DrawStyle);
    ZF_REGISTER_CLASS(r, PointLight);
    ZF_REGISTER_CLASS(r, ZBuffer);
    ZF_REGISTER_CLASS(r, SceneDustParticles);
    ZF_REGISTER_CLASS(r, SceneNormalMapper);
}

} // namespace zf
