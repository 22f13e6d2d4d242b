/*
 * Guards each filter's rebuild: a clean operator returns at once and keeps its last mesh.
 */
#include "mesh/mesh_filter.h"

namespace zf {

void MeshFilter::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    MeshOperator* source = pullOnlyInput<MeshOperator>();
    if (!source) {
        clearMesh();
        return;
    }
    filter(*source);
}

} // namespace zf
