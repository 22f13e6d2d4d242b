/*
 * Handles the mesh record shared by generators and filters, with two ways to take over a source's
 * mesh. copyMeshFrom executes a dirty source itself; copyMeshIfSizeChanged reads it as it stands,
 * so the caller must have brought it up to date.
 */
#include "mesh/mesh_operator.h"

namespace zf {

MeshOperator::MeshOperator()
{
    // Room for 32 vertices, so a mesh of up to 8 quads is built without reallocating.
    mesh_.vertices.reserve(32);
}

void MeshOperator::clearMesh() { zf::clearMesh(mesh_); }

void MeshOperator::computeFaceNormals() { zf::computeFaceNormals(mesh_); }

namespace {

void copyCounts(Mesh& to, const Mesh& from)
{
    to.pointCount = from.pointCount;
    to.lineCount = from.lineCount;
    to.triangleCount = from.triangleCount;
    to.quadCount = from.quadCount;
}

} // namespace

void MeshOperator::copyMeshFrom(MeshOperator& source)
{
    if (source.isDirty())
        source.execute();
    clearMesh();
    copyCounts(mesh_, source.mesh_);
    // assign reuses the storage when it is large enough.
    mesh_.vertices.assign(source.mesh_.vertices.begin(), source.mesh_.vertices.end());
}

void MeshOperator::copyMeshIfSizeChanged(const MeshOperator& source)
{
    // On equal size the old fields stay, so the caller must rewrite those it changes.
    if (mesh_.vertices.size() == source.mesh_.vertices.size())
        return;
    mesh_.vertices.assign(source.mesh_.vertices.begin(), source.mesh_.vertices.end());
    copyCounts(mesh_, source.mesh_);
}

MeshOperator* asMeshOperator(Operator* op) { return dynamic_cast<MeshOperator*>(op); }

} // namespace zf
