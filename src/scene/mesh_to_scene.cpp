/*
 * Draws the mesh of one input through GL's vertex arrays in every pass but the light pass. render
 * first brings the input up to date, may turn the modelview into a billboard's, then has drawMesh
 * read the vertices from a cached buffer or straight from memory. The mesh's vertices lie in one
 * array ordered points, lines, triangles, quads, and each kind is drawn as its own range. The
 * scene context decides which texture units and tangent attributes are fed.
 */
#include "scene/mesh_to_scene.h"

#include <cstddef>
#include <cstdint>

#include "mesh/mesh_operator.h"
#include "render/gl_program.h"
#include "render/render_context.h"

namespace zf {

namespace {

// Vertices are interleaved, so each array steps over a whole MeshVertex to reach its next value.
constexpr GLsizei stride = sizeof(MeshVertex);

// Draws one range as one primitive type. The caller must have enabled the vertex, normal and
// colour arrays; the texture coordinate and tangent arrays enabled here are off again on return.
void drawVertexRange(const SceneRenderContext& context, std::uintptr_t base, std::size_t firstVertex, std::size_t count,
                     GLenum mode)
{
    // Where GL finds a field of the range's first vertex: an address in client memory, or an
    // offset into the bound array buffer when `base` is 0.
    const auto at = [&](std::size_t offset) {
        return reinterpret_cast<const void*>(base + firstVertex * sizeof(MeshVertex) + offset);
    };
    if (count == 0)
        return;
    glVertexPointer(3, GL_FLOAT, stride, at(offsetof(MeshVertex, position)));
    glNormalPointer(GL_FLOAT, stride, at(offsetof(MeshVertex, normal)));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, at(offsetof(MeshVertex, color)));
    for (std::size_t unit = 0; unit < context.textureUnits.size(); ++unit) {
        const TextureUnitState& state = context.textureUnits[unit];
        if (!state.enabled)
            continue;
        // Texture coordinate arrays belong to the client active unit, which is separate from the
        // unit glActiveTexture selects, so it has to be set before each of these calls.
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Zero and negative sets read uv0; any positive one reads uv1.
        const std::size_t uv = state.uvSet <= 0 ? offsetof(MeshVertex, uv0) : offsetof(MeshVertex, uv1);
        glTexCoordPointer(2, GL_FLOAT, stride, at(uv));
    }
    if (context.useTangentSpace) {
        const Vector3& s = context.accumulatedScale;
        // glUniform3f writes to the program in use, so the program that scaleUniform belongs to
        // must be current.
        glUniform3f(context.scaleUniform, s.x, s.y, s.z);
        // A program without the attribute reports -1: such arrays are left alone.
        if (context.tangentAttribute >= 0) {
            glVertexAttribPointer(static_cast<GLuint>(context.tangentAttribute), 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshVertex, tangent)));
            glEnableVertexAttribArray(static_cast<GLuint>(context.tangentAttribute));
        }
        if (context.binormalAttribute >= 0) {
            glVertexAttribPointer(static_cast<GLuint>(context.binormalAttribute), 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshVertex, binormal)));
            glEnableVertexAttribArray(static_cast<GLuint>(context.binormalAttribute));
        }
    }
    // The first index is 0 because the pointers above already start at firstVertex.
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    // Left enabled, these arrays would also be read by later draws that set no pointers for them.
    if (context.useTangentSpace) {
        if (context.tangentAttribute >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(context.tangentAttribute));
        if (context.binormalAttribute >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(context.binormalAttribute));
    }
    for (std::size_t unit = 0; unit < context.textureUnits.size(); ++unit) {
        if (!context.textureUnits[unit].enabled)
            continue;
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

} // namespace

void drawMesh(const Mesh& mesh, const SceneRenderContext& context, GLuint vertexBuffer)
{
    const ActiveTextureUnitGuard activeUnit;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Each pointer call records the buffer bound at that moment, so the binding must come before
    // the ranges are drawn. Without a buffer the pointers are addresses inside mesh.vertices,
    // which must not be resized until the draws are done.
    if (vertexBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const std::uintptr_t base = vertexBuffer ? 0 : reinterpret_cast<std::uintptr_t>(mesh.vertices.data());
    // With 2 points, 3 lines, 4 triangles and 1 quad the ranges hold 2, 6, 12 and 4 vertices,
    // start at 0, 2, 8 and 20, and need 24 vertices in all.
    const std::size_t points = static_cast<std::size_t>(mesh.pointCount);
    const std::size_t lines = 2 * static_cast<std::size_t>(mesh.lineCount);
    const std::size_t triangles = 3 * static_cast<std::size_t>(mesh.triangleCount);
    const std::size_t quads = 4 * static_cast<std::size_t>(mesh.quadCount);
    // A record whose counts ask for more vertices than it holds draws nothing.
    if (points + lines + triangles + quads <= mesh.vertices.size()) {
        drawVertexRange(context, base, 0, points, GL_POINTS);
        drawVertexRange(context, base, points, lines, GL_LINES);
        drawVertexRange(context, base, points + lines, triangles, GL_TRIANGLES);
        drawVertexRange(context, base, points + lines + triangles, quads, GL_QUADS);
    }
    // With a buffer still bound, later code that passes client addresses would have them taken as
    // offsets.
    if (vertexBuffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}


// Replaces the rotation and scale part of the modelview with the identity and keeps the
// translation in elements 12 to 14, so the mesh stays in place with its axes along the view's. The
// matrix is overwritten without a push, so a caller that needs the old one must save it first.
void makeModelviewBillboard()
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    Matrix4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.m[4 * column + row] = column == row ? 1.0f : 0.0f;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m.m);
    // The caller's matrix mode is put back, since it need not have been GL_MODELVIEW.
    glMatrixMode(static_cast<GLenum>(mode));
}

MeshToScene::MeshToScene() { billboard_ = addParameter<IntOperator>("billboard", "1: the mesh always faces the camera, unscaled"); }

void MeshToScene::execute()
{
    // The input is executed only when dirty, so render can call this in each pass without
    // rebuilding an unchanged mesh.
    if (inputs.size() == 1 && inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    clearDirty();
}

void MeshToScene::render(SceneRenderContext& context)
{
    if (inputs.size() != 1 || context.pass == ScenePass::lightPass)
        return;
    execute();
    MeshOperator* mesh = asMeshOperator(inputs[0]);
    if (!mesh)
        return;
    // Only the value 1 turns billboarding on; 2 or -1 leaves the modelview alone.
    if (billboard_->getValue() == 1)
        makeModelviewBillboard();
    // A buffer of 0 makes drawMesh read client memory, which happens when the context has mesh
    // buffers switched off or the mesh is empty.
    drawMesh(mesh->mesh(), context, RenderContext::current().meshVertexBuffers ? uploaded(*mesh) : 0);
}

// Returns a buffer holding the mesh's current vertices, created on first use and kept between
// draws. The mesh must have been executed before, because its vertices and change counter are read
// as they stand.
GLuint MeshToScene::uploaded(MeshOperator& mesh)
{
    const std::vector<MeshVertex>& vertices = mesh.mesh().vertices;
    if (vertices.empty())
        return 0;
    const bool fresh = !buffer_;
    if (fresh)
        buffer_ = GlBuffer::create();
    // The operator's address is compared as well as its counter, since after the input is swapped
    // another mesh could happen to have the same count.
    if (fresh || mesh.getChangeCounter() != uploadedChange_ || &mesh != uploadedFrom_) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        // glBufferData replaces the whole store, so a mesh that grew or shrank needs no new buffer
        // object.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        uploadedChange_ = mesh.getChangeCounter();
        uploadedFrom_ = &mesh;
    }
    return buffer_;
}

} // namespace zf
