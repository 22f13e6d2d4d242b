#pragma once
// MeshToScene: draws a mesh operator's vertices from client memory at every draw, with the
// texture coordinate sets and tangent attributes that the enclosing nodes asked for in the
// context. Billboard mode drops rotation and scale from the modelview first.

#include "graph/int_operator.h"
#include "mesh/mesh.h"
#include "scene/scene_operator.h"

namespace zf {

class MeshToScene : public SceneOperator {
public:
    MeshToScene();
    int getTypeId() const override { return int(TypeId::MeshToScene); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    IntOperator* billboard_;
};

// Draws the mesh's points, lines, triangles and quads, one glDrawArrays per kind present,
// feeding the arrays the context asks for.
void drawMesh(const Mesh& mesh, const SceneRenderContext& context);

// Replaces the rotation and scale of the current modelview matrix by the identity, keeping
// its translation, and leaves the matrix mode as it was.
void makeModelviewBillboard();

} // namespace zf
