/*
 * Enters the mesh operator classes in the class registry, each with a short description and a note
 * of the mesh input it takes. The registration names the classes themselves, so their headers are
 * included here. The entries marked "one mesh" that derive from MeshFilter produce an empty mesh
 * when that input is absent.
 */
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
    ZF_REGISTER_CLASS(r, Cube, "A box of quads, subdivided along each axis, with a texture atlas", "none");
    ZF_REGISTER_CLASS(r, MeshExplode, "Pushes every face of a mesh away from a centre by a noisy distance", "one mesh");
    ZF_REGISTER_CLASS(r, MeshTransform, "Moves, turns and scales a mesh about a pivot", "one mesh");
    ZF_REGISTER_CLASS(r, MeshSmoothNormals, "Averages the normals of faces meeting at less than an angle", "one mesh");
    ZF_REGISTER_CLASS(r, Torus, "A ring of quads, with sweeps and start angles", "none");
    ZF_REGISTER_CLASS(r, MeshCalcTBNSpace, "Tangents and binormals for normal mapping", "one mesh");
    ZF_REGISTER_CLASS(r, Plane, "A flat rectangle of quads in z = 0, facing -z", "none");
}

} // namespace zf
