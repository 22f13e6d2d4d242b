#pragma once
// MeshOperator: the base of the mesh generators and modifiers. It owns one mesh record,
// rebuilt from scratch by each execute that passes the dirty guard. The vertex storage only
// ever grows, so a mesh rebuilt every frame at the same size allocates nothing after its
// first build.

#include "graph/operator.h"
#include "mesh/mesh.h"

namespace zf {

class MeshOperator : public Operator {
public:
    MeshOperator();

    // The result of the last execute. Consumers bring the operator up to date first and do
    // not keep pointers into the vertices across frames.
    const Mesh& mesh() const { return mesh_; }

protected:
    void clearMesh();
    void computeFaceNormals();
    // Makes this mesh an exact copy of the source's, executing the source first when dirty.
    void copyMeshFrom(MeshOperator& source);
    // Copies the source's vertices and counts only when the vertex count differs from ours;
    // otherwise our list, with whatever fields the last copy left in it, is kept. The
    // modifiers that recompute positions every frame take their input this way to avoid
    // re-copying the whole mesh.
    void copyMeshIfSizeChanged(const MeshOperator& source);

    Mesh mesh_;
};

// The operator as a mesh operator, or null when it is of another family.
MeshOperator* asMeshOperator(Operator* op);

} // namespace zf
