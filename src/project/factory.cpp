/*
 * Gathers the operator families' classes into one registry and answers creation and lookup by type
 * id from it.
 */
#include "project/factory.h"

#include "bitmap/bitmap_classes.h"
#include "mesh/mesh_classes.h"
#include "render/render_classes.h"
#include "scene/scene_classes.h"
#include "spline/spline_classes.h"

namespace zf {

const ClassRegistry& operatorClasses()
{
    // Filled once, on the first call, and shared from then on; C++ makes concurrent first callers
    // wait for it.
    static const ClassRegistry registry = [] {
        ClassRegistry r;
        registerGraphClasses(r);
        registerBitmapClasses(r);
        registerMeshClasses(r);
        registerSplineClasses(r);
        registerRenderClasses(r);
        registerSceneClasses(r);
        return r;
    }();
    return registry;
}

std::unique_ptr<Operator> createOperator(int typeId) { return operatorClasses().create(typeId); }

bool canCreateOperator(int typeId) { return operatorClasses().has(typeId); }

} // namespace zf
