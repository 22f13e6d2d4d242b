/*
 * Generates a box centred on the origin as separate quads, with texture coordinates laid out as an
 * unfolded box. Cube::execute turns vertices per edge into quads per axis, checks the total
 * against the limit, and then has CubeBuilder append the side faces row by row, followed by the
 * bottom and top. Vertices are not shared between quads: each run of four in the mesh is one quad.
 * Normals are filled in once all positions exist.
 */
#include "mesh/cube.h"

#include <algorithm>

namespace zf {

namespace {

// The atlas row height: five threes, deliberately not 1/3, so rows meet at 0.33333 and 0.66666.
constexpr double atlasRow = double(0.33333f);

// One axis of the box: `quads` steps from `min` across `extent`.
struct CubeAxis {
    float min;
    float extent;
    int quads;

    // Needs quads > 0; the builder's loops keep to that by not running for an axis without quads.
    double t(int i) const { return double(i) / quads; }
    // Both neighbours of an edge compute it from the same index, so their positions are identical
    // and no crack opens between quads.
    float at(int i) const { return float(double(min) + double(extent) * t(i)); }
};

// Appends the quads of one box; each face is four (position, uv) corners.
class CubeBuilder {
public:
    CubeBuilder(Mesh& mesh, const Vector3& size, const Vector3i& quads)
        : mesh_(mesh), x_{-size.x / 2, size.x, quads.x}, y_{-size.y / 2, size.y, quads.y},
          z_{-size.z / 2, size.z, quads.z}, max_{size.x / 2, size.y / 2, size.z / 2}
    {
    }

    void sideBandRow(int j)
    {
        // The side faces fill the middle atlas row as a strip: front u 0 to 0.25, right to 0.5,
        // back to 0.75, left to 1. With two rows, j = 0 spans v from 0.33333 to about 0.5.
        const float yA = y_.at(j), yB = y_.at(j + 1);
        const float vA = float(atlasRow * y_.t(j) + atlasRow);
        const float vB = float(atlasRow * y_.t(j + 1) + atlasRow);
        for (int i = 0; i < x_.quads; ++i) {
            const float xA = x_.at(i), xB = x_.at(i + 1);
            const double tA = x_.t(i), tB = x_.t(i + 1);
            const float front = max_.z, back = z_.min;
            // For positive sizes, corners run counter-clockwise seen from outside, here and on the
            // other faces. Changing their order would turn the face round.
            add({xA, yA, front}, 0.25 * tA, vA);
            add({xB, yA, front}, 0.25 * tB, vA);
            add({xB, yB, front}, 0.25 * tB, vB);
            add({xA, yB, front}, 0.25 * tA, vB);
            // u falls as x grows, because the back is seen from behind: x max has u 0.5, where the
            // right face ends, and x min has 0.75, where the left begins.
            add({xB, yA, back}, 0.75 - 0.25 * tB, vA);
            add({xA, yA, back}, 0.75 - 0.25 * tA, vA);
            add({xA, yB, back}, 0.75 - 0.25 * tA, vB);
            add({xB, yB, back}, 0.75 - 0.25 * tB, vB);
        }
        for (int q = 0; q < z_.quads; ++q) {
            const float zA = z_.at(q), zB = z_.at(q + 1);
            const double sA = z_.t(q), sB = z_.t(q + 1);
            const float left = x_.min, right = max_.x;
            add({left, yA, zB}, 0.75 + 0.25 * sB, vA);
            add({left, yB, zB}, 0.75 + 0.25 * sB, vB);
            add({left, yB, zA}, 0.75 + 0.25 * sA, vB);
            add({left, yA, zA}, 0.75 + 0.25 * sA, vA);
            add({right, yA, zB}, 0.5 - 0.25 * sB, vA);
            add({right, yA, zA}, 0.5 - 0.25 * sA, vA);
            add({right, yB, zA}, 0.5 - 0.25 * sA, vB);
            add({right, yB, zB}, 0.5 - 0.25 * sB, vB);
        }
    }

    void caps()
    {
        const float bottom = y_.min, top = max_.y;
        for (int q = 0; q < z_.quads; ++q) {
            const float zA = z_.at(q), zB = z_.at(q + 1);
            const double sA = z_.t(q), sB = z_.t(q + 1);
            for (int i = 0; i < x_.quads; ++i) {
                const float xA = x_.at(i), xB = x_.at(i + 1);
                const double tA = x_.t(i), tB = x_.t(i + 1);
                // Both caps use the front face's u range, 0 to 0.25. The bottom's v grows from 0
                // at the back edge to 0.33333 at the front, where the front face starts.
                add({xB, bottom, zB}, 0.25 * tB, atlasRow * sB);
                add({xA, bottom, zB}, 0.25 * tA, atlasRow * sB);
                add({xA, bottom, zA}, 0.25 * tA, atlasRow * sA);
                add({xB, bottom, zA}, 0.25 * tB, atlasRow * sA);
                // The top's v runs the other way, from 1 at the back down towards the middle row
                // at the front.
                add({xA, top, zB}, 0.25 * tA, 1 - atlasRow * sB);
                add({xB, top, zB}, 0.25 * tB, 1 - atlasRow * sB);
                add({xB, top, zA}, 0.25 * tB, 1 - atlasRow * sA);
                add({xA, top, zA}, 0.25 * tA, 1 - atlasRow * sA);
            }
        }
    }

    int sideBandRows() const { return y_.quads; }

private:
    // The normal is a placeholder; computeFaceNormals replaces it.
    void add(const Vector3& position, double u, double v)
    {
        mesh_.vertices.push_back(makeVertex(position, {0, 0, 1}, defaultVertexColor, {float(u), float(v)}, {0, 0}));
    }

    Mesh& mesh_;
    CubeAxis x_, y_, z_;
    Vector3 max_;
};

// Quads along an axis with `segments` vertices per edge; none for fewer than two. Clamped
// just past the limit so the face products below cannot overflow.
std::int64_t quadsAlong(int segments)
{
    // 2 segments give 1 quad; 1, 0 or a negative number gives 0. Widening before the subtraction
    // keeps the smallest int from overflowing.
    return std::clamp<std::int64_t>(std::int64_t(segments) - 1, 0, maxGeneratedQuads + 1);
}

} // namespace

Cube::Cube()
    : segments_(addParameter<Vector3IntOperator>("segments", "vertices per edge along x, y, z (2: one quad a face)", {2, 2, 2})), size_(addParameter<Vector3FloatOperator>("size", "edge lengths", {1, 1, 1}))
{
}

void Cube::execute()
{
    if (!isDirty())
        return;
    clearMesh();
    const Vector3i segments = segments_->get();
    const Vector3 size = size_->get();

    const std::int64_t nx = quadsAlong(segments.x), ny = quadsAlong(segments.y), nz = quadsAlong(segments.z);
    // Each product is one face and its opposite. Segments (3, 2, 2) give 2 x (2 + 1 + 2) = 10
    // quads, or 40 vertices; (3, 3, 1) leave only front and back, 8 quads.
    const std::int64_t quads = 2 * (nx * ny + ny * nz + nz * nx);
    // Above the limit nothing is built, rather than a cut-off box. Within it, the reserve matches
    // exactly what the builder adds.
    if (quads <= maxGeneratedQuads) {
        mesh_.vertices.reserve(std::size_t(4 * quads));
        CubeBuilder box(mesh_, size, {int(nx), int(ny), int(nz)});
        for (int j = 0; j < box.sideBandRows(); ++j)
            box.sideBandRow(j);
        box.caps();
    }
    // Counted from the vertices really added, so a box over the limit reports none.
    mesh_.quadCount = int(mesh_.vertices.size() / 4);

    computeFaceNormals();
    clearDirty();
}

} // namespace zf
