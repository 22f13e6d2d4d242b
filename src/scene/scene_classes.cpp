/*
 * Enters the scene node types into the registry passed in, giving each a summary and a description
 * of the inputs it expects. The input texts are prose for the reader; the nodes test their own
 * inputs when they execute or render, so a change to such a test needs the same change in the text
 * here.
 */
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
#include "scene/spot_light.h"
#include "scene/z_buffer.h"

namespace zf {

void registerSceneClasses(ClassRegistry& r)
{
    // The scene checks likewise walk only a SceneToRender that has exactly one input.
    ZF_REGISTER_CLASS(r, SceneToRender, "Draws a scene (its input) into whatever is bound", "one scene node");
    ZF_REGISTER_CLASS(r, Camera, "The scene's viewpoint: clears, sets the projection and the view", "one scene node (the child)");
    ZF_REGISTER_CLASS(r, SceneAdd, "Groups scene subtrees", "scene nodes");
    ZF_REGISTER_CLASS(r, SceneTransformUV, "Moves, turns and scales texture coordinates below it", "one scene node");
    ZF_REGISTER_CLASS(r, Fog, "Fixed-function fog around its children", "scene nodes");
    ZF_REGISTER_CLASS(r, Material, "Material colours, shininess and blending for its children", "scene nodes");
    ZF_REGISTER_CLASS(r, SetTexture, "Binds a texture (its second input) for its child on unit 0 or 1", "two: the scene child, then the render operator of the texture");
    // The order matters: the scene checks take the second input as the path and skip the path test
    // when there is none.
    ZF_REGISTER_CLASS(r, SceneWireDeform, "Bends its child along a spline, like a wire", "two or three: the scene child, the path spline, optionally the profile spline");
    ZF_REGISTER_CLASS(r, SceneTransform, "Moves, turns and scales its child about a pivot", "one scene node");
    ZF_REGISTER_CLASS(r, MeshToScene, "Draws a mesh in the scene", "one mesh");
    // With no input or several it draws nothing; a SceneAdd can group several subtrees into the
    // one it takes.
    ZF_REGISTER_CLASS(r, SceneMultiply, "Draws its child many times, each one step further", "one scene node");
    ZF_REGISTER_CLASS(r, DrawStyle, "Faces, culling, fill mode, alpha test and line width for its children", "scene nodes");
    // The light is set up before the children are rendered and does not depend on there being one.
    ZF_REGISTER_CLASS(r, PointLight, "A light at its place in the tree", "scene nodes (optional)");
    ZF_REGISTER_CLASS(r, ZBuffer, "Depth testing and writing for its child", "one scene node");
    ZF_REGISTER_CLASS(r, SceneDustParticles, "Floating camera-facing sprites that wrap around the camera", "one render operator: the sprite sheet");
    ZF_REGISTER_CLASS(r, SpotLight, "A light in a cone that can cast a shadow: the scene's depth seen from it", "scene nodes (optional)");
    ZF_REGISTER_CLASS(r, SceneNormalMapper, "Per-pixel lighting with a normal map and parallax for its child", "three: the scene child, the base texture, the normal map (render operators)");
}

} // namespace zf
