#include "mesh/mesh_classes.h"

#include "graph/class_registry.h"
#include "mesh/cube.h"
#include "mesh/mesh_calc_tbn_space.h"
#include "mesh/mesh_explode.h"
#include "mesh/mesh_smooth_normals.h"
#include "mesh/mesh_transform.h"
#include "mesh/plane.h"
#include "mesh/torus.h"

namespace zf {

void registerMeshClasses(ClassRegistry& r)
{
    ZF_REGISTER_CLASS(r, Cube);
    ZF_REGISTER_CLASS(r, MeshExplode);
    ZF_REGISTER_CLASS(r, MeshTransform);
    ZF_REGISTER_CLASS(r, MeshSmoothNormals);
    ZF_REGISTER_CLASS(r, Torus);
    ZF_REGISTER_CLASS(r, MeshCalcTBNSpace);
    ZF_REGISTER_CLASS(r, Plane);
}

} // namespace zf
