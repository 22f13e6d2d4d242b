/*
 * Builds a section of a torus as separate quads, each with four vertices of its own. When a
 * parameter has changed, execute clears the old mesh, converts the angles from degrees into a
 * TorusSection in radians, lets appendQuads walk the grid and has computeFaceNormals set the
 * normals last. Unusable segment counts therefore leave an empty mesh, not a stale one.
 */
#include "mesh/torus.h"

#include "math/scalar.h"

#include <cmath>

namespace zf {

namespace {

// Degrees to radians with the engine's pi, so coordinates that would be exactly 0 are off by
// about 2e-6 per unit of radius, as the rest of the engine expects.
float radians(double degrees) { return float(degrees * (2 * double(pi) / 360)); }

struct TorusSection {
    double ringRadius;
    double tubeRadius;
    int ringSteps;
    int tubeSteps;
    float ringStart, ringStep; // radians
    float tubeStart, tubeStep; // radians

    // Takes the tube angle first, the reverse of the parameters, which hold the ring in x and the
    // tube in y.
    Vector3 at(float tubeAngle, float ringAngle) const
    {
        const double sinA = std::sin(double(tubeAngle)), cosA = std::cos(double(tubeAngle));
        const double sinB = std::sin(double(ringAngle)), cosB = std::cos(double(ringAngle));
        const double fromAxis = ringRadius + tubeRadius * sinA;
        return {float(fromAxis * sinB), float(fromAxis * cosB), float(tubeRadius * cosA)};
    }
};

// The normal is a placeholder; computeFaceNormals replaces it.
MeshVertex torusVertex(const Vector3& position, float u, float v)
{
    return makeVertex(position, {0, 0, 1}, defaultVertexColor, {u, v}, {0, 0});
}

void appendQuads(Mesh& mesh, const TorusSection& s)
{
    for (int i = 0; i < s.tubeSteps; ++i) {
        // Computed from the row index, not from a running sum, so rounding does not build up over
        // many rows.
        const float a = float(double(s.tubeStart) + double(i) * s.tubeStep), a2 = a + s.tubeStep;
        // v runs from 0 down to -1: with 16 tube steps, row 4 spans -0.25 to -0.3125.
        const float v = float(-(double(i) / s.tubeSteps)), v2 = float(-(double(i + 1) / s.tubeSteps));
        for (int j = 0; j < s.ringSteps; ++j) {
            const float b = float(double(s.ringStart) + double(j) * s.ringStep), b2 = b + s.ringStep;
            const float u = float(double(j) / s.ringSteps), u2 = float(double(j + 1) / s.ringSteps);
            // The corners go around the quad, tube step before ring step; reversing them would
            // flip the face normals.
            const MeshVertex quad[4] = {torusVertex(s.at(a, b), u, v), torusVertex(s.at(a2, b), u, v2),
                                        torusVertex(s.at(a2, b2), u2, v2), torusVertex(s.at(a, b2), u2, v)};
            mesh.vertices.insert(mesh.vertices.end(), quad, quad + 4);
        }
    }
}

} // namespace

Torus::Torus()
    : segments_(addParameter<Vector2IntOperator>("segments", "quads around the ring and around the tube", {32, 16})), radii_(addParameter<Vector2FloatOperator>("radii", "ring radius and tube radius", {1, 0.25})),
      sweep_(addParameter<Vector2FloatOperator>("sweep", "degrees of ring and tube drawn (360 closes them; a negative ring sweep turns the normals out)", {360, 360})), startAngle_(addParameter<Vector2FloatOperator>("startAngle", "where the sweeps start, degrees"))
{
}

void Torus::execute()
{
    if (!isDirty())
        return;
    clearMesh();
    const Vector2i segments = segments_->get();
    const Vector2 radii = radii_->get();
    const Vector2 sweep = sweep_->get();
    const Vector2 start = startAngle_->get();

    // No quads for counts below one or above the limit.
    const std::int64_t quads = std::int64_t(segments.x) * segments.y;
    // The 64-bit product keeps huge counts from wrapping: 65536 by 65536 would be 0 in 32 bits.
    // Each count is tested too, as two negative ones give a positive product.
    if (segments.x > 0 && segments.y > 0 && quads <= maxGeneratedQuads) {
        // The tube start is shifted by -90 degrees, so a startAngle of 0 begins at the innermost
        // line: radii 1 and 0.25 put it 0.75 from the axis.
        const TorusSection section{radii.x,
                                   radii.y,
                                   segments.x,
                                   segments.y,
                                   radians(start.x),
                                   radians(double(sweep.x) / segments.x),
                                   radians(double(start.y) - 90),
                                   radians(double(sweep.y) / segments.y)};
        mesh_.quadCount = int(quads);
        mesh_.vertices.reserve(std::size_t(4 * quads));
        appendQuads(mesh_, section);
    }

    computeFaceNormals();
    clearDirty();
}

} // namespace zf
