#pragma once
// MeshToScene: draws a mesh operator's vertices with the texture coordinate sets and tangent
// attributes that the enclosing nodes asked for in the context. The vertices go to a GL
// buffer once per change of the mesh, not at every draw (a node drawn by SceneMultiply is
// drawn many times a frame). Billboard mode drops rotation and scale from the modelview first.

#include "graph/int_operator.h"
#include "mesh/mesh.h"
#include "render/gl_handles.h"
#include "scene/scene_operator.h"

namespace zf {

class MeshOperator;

class MeshToScene : public SceneOperator {
public:
    MeshToScene();
    int getTypeId() const override { return int(TypeId::MeshToScene); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    // The buffer holding the mesh's vertices as they are now, uploading them when they changed.
    GLuint uploaded(MeshOperator& mesh);

    IntOperator* billboard_;
    GlBuffer buffer_;
    int uploadedChange_ = 0;
    const MeshOperator* uploadedFrom_ = nullptr;
};

// Draws the mesh's points, lines, triangles and quads, one glDrawArrays per kind present,
// feeding the arrays the context asks for: from `vertexBuffer`, which holds the mesh's
// vertices, or from client memory when it is 0.
void drawMesh(const Mesh& mesh, const SceneRenderContext& context, GLuint vertexBuffer = 0);

// Replaces the rotation and scale of the current modelview matrix by the identity, keeping
// its translation, and leaves the matrix mode as it was.
void makeModelviewBillboard();

} // namespace zf
