#include "mesh/plane.h"

namespace zf {

namespace {

// The normal is a placeholder; computeFaceNormals replaces it.
MeshVertex planeVertex(float x, float y, float u, float v)
{
    return makeVertex({x, y, 0}, {0, -1, 0}, defaultVertexColor, {u, v}, {0, 0});
}

// Coordinate of step i of n across an extent centred on 0.
float across(float extent, int i, int n) { return float(double(extent) * (double(i) / n) - double(extent) / 2); }

} // namespace

Plane::Plane()
    : segments_(addParameter<Vector2IntOperator>("segments", "vertices per edge across and up (2: one quad)", {2, 2})), size_(addParameter<Vector2FloatOperator>("size", "width and height", {1, 1}))
{
}

void Plane::execute()
{
    if (!isDirty())
        return;
    clearMesh();
    const Vector2i segments = segments_->get();
    const Vector2 size = size_->get();

    // Fewer than two vertices along an edge, or more quads than the limit, give no quads.
    const std::int64_t nx = std::int64_t(segments.x) - 1, ny = std::int64_t(segments.y) - 1;
    if (nx > 0 && ny > 0 && nx * ny <= maxGeneratedQuads) {
        mesh_.quadCount = int(nx * ny);
        mesh_.vertices.reserve(std::size_t(4 * mesh_.quadCount));
        buildQuads(int(nx), int(ny), size);
    }

    computeFaceNormals();
    clearDirty();
}

void Plane::buildQuads(int nx, int ny, const Vector2& size)
{
    for (int j = 0; j < ny; ++j) {
        const float yA = across(size.y, j, ny), yB = across(size.y, j + 1, ny);
        const float vA = float(double(j) / ny), vB = float(double(j + 1) / ny);
        for (int i = 0; i < nx; ++i) {
            const float xA = across(size.x, i, nx), xB = across(size.x, i + 1, nx);
            const float uA = float(-(double(i) / nx)), uB = float(-(double(i + 1) / nx));
            const MeshVertex quad[4] = {planeVertex(xA, yB, uA, vB), planeVertex(xB, yB, uB, vB),
                                        planeVertex(xB, yA, uB, vA), planeVertex(xA, yA, uA, vA)};
            mesh_.vertices.insert(mesh_.vertices.end(), quad, quad + 4);
        }
    }
}

} // namespace zf
