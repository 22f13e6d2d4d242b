#include "mesh/mesh_explode.h"

#include "math/noise.h"
#include "math/scalar.h"

namespace zf {

namespace {

struct Explosion {
    int seed;
    double noiseAmount;
    double baseDistance;
    Vector3 center;

    // Noise at the centroid's offset from the centre in steps of 0.001 on each axis, scaled
    // and added to the base distance, along the direction of that offset.
    Vector3 offsetFor(const Vector3& centroid) const
    {
        const Vector3 d = centroid - center;
        const double noise = double(latticeNoise1(seed, truncToInt(1000.0 * d.y))) +
                             double(latticeNoise1(seed, truncToInt(1000.0 * d.x))) +
                             double(latticeNoise1(seed, truncToInt(1000.0 * d.z)));
        const float distance = float(noise * noiseAmount + baseDistance);
        Vector3 direction = d;
        normalizeInPlace(direction);
        return direction * distance;
    }
};

// Deliberately 0.333, not 1/3: triangle centroids sit slightly towards the origin, and that
// decides which noise cells they sample.
constexpr double triangleCentroidFactor = double(0.333f);

Vector3 centroid(const MeshVertex* corners, int count, double factor)
{
    double x = 0, y = 0, z = 0;
    for (int i = 0; i < count; ++i) {
        x += corners[i].position.x;
        y += corners[i].position.y;
        z += corners[i].position.z;
    }
    return {float(x * factor), float(y * factor), float(z * factor)};
}

void moveFace(MeshVertex* to, const MeshVertex* from, int count, const Vector3& offset)
{
    for (int i = 0; i < count; ++i)
        to[i].position = from[i].position + offset;
}

} // namespace

MeshExplode::MeshExplode()
    : seed_(addParameter<IntOperator>("seed", "starts the noise")), noiseAmount_(addParameter<FloatOperator>("noiseAmount", "how much the distance varies from face to face")),
      extraFloat_(addParameter<FloatOperator>("extraFloat", "read, not used")),
      explodeCenter_(addParameter<Vector3FloatOperator>("explodeCenter", "the faces fly away from this point")),
      baseDistance_(addParameter<FloatOperator>("baseDistance", "how far every face moves (animate it)"))
{
}

void MeshExplode::filter(MeshOperator& source)
{
    copyMeshIfSizeChanged(source);

    Explosion explosion;
    explosion.seed = seed_->getValue();
    explosion.noiseAmount = noiseAmount_->getValue();
    (void)extraFloat_->getValue(); // pulled like the others so it does not stay dirty
    explosion.center = explodeCenter_->get();
    explosion.baseDistance = baseDistance_->getValue();

    // The faces are those of our own record: while the vertex count stays the same it keeps
    // the counts of its last copy, and each face it draws must move as one piece.
    const MeshVertex* from = source.mesh().vertices.data();
    MeshVertex* to = mesh_.vertices.data();
    std::size_t k = mesh_.firstTriangleVertex();
    for (std::size_t i = 0; i < k; ++i)
        to[i].position = from[i].position;
    for (int t = 0; t < mesh_.triangleCount; ++t, k += 3)
        moveFace(to + k, from + k, 3, explosion.offsetFor(centroid(from + k, 3, triangleCentroidFactor)));
    for (int q = 0; q < mesh_.quadCount; ++q, k += 4)
        moveFace(to + k, from + k, 4, explosion.offsetFor(centroid(from + k, 4, 0.25)));
}

} // namespace zf
