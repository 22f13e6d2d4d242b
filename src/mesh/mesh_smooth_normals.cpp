#include "mesh/mesh_smooth_normals.h"

#include "math/point_kd_tree.h"
#include "math/scalar.h"

#include <cmath>

namespace zf {

namespace {

// One triangle or quad vertex taking part in the smoothing.
struct SmoothingEntry {
    std::size_t vertex;
    std::size_t face; // index into the face normals
    bool processed;
};

class Smoother {
public:
    Smoother(Mesh& mesh, float maxAngle) : mesh_(mesh), maxAngle_(maxAngle) {}

    void run()
    {
        collectFaces();
        for (std::size_t e = 0; e < entries_.size(); ++e)
            if (!entries_[e].processed)
                smoothGroupAt(e);
    }

private:
    // Entries and face normals in mesh order, every entry in the point tree.
    void collectFaces()
    {
        const MeshVertex* v = mesh_.vertices.data();
        std::size_t k = mesh_.firstTriangleVertex();
        for (int t = 0; t < mesh_.triangleCount; ++t, k += 3)
            addFace(k, 3, triangleNormal(v + k));
        for (int q = 0; q < mesh_.quadCount; ++q, k += 4)
            addFace(k, 4, quadNormal(v + k));
    }

    void addFace(std::size_t first, int corners, const Vector3& normal)
    {
        for (int i = 0; i < corners; ++i) {
            tree_.insert(mesh_.vertices[first + i].position, entries_.size());
            entries_.push_back({first + std::size_t(i), faceNormals_.size(), false});
        }
        faceNormals_.push_back(normal);
    }

    // Every entry at (about) the position of entry e: each gets the mean of the group's
    // normals close enough to its own.
    void smoothGroupAt(std::size_t e)
    {
        const Vector3 p = mesh_.vertices[entries_[e].vertex].position;
        const Vector3 box = {smoothingPositionTolerance, smoothingPositionTolerance, smoothingPositionTolerance};
        group_.clear();
        tree_.query(p - box, p + box, group_);
        for (std::size_t g : group_)
            entries_[g].processed = true;
        for (std::size_t j : group_)
            mesh_.vertices[entries_[j].vertex].normal = meanNormalFor(j);
    }

    Vector3 meanNormalFor(std::size_t j) const
    {
        const Vector3& own = faceNormals_[entries_[j].face];
        Vector3 sum = own;
        int count = 1;
        for (std::size_t k : group_) {
            if (k == j)
                continue;
            const Vector3& other = faceNormals_[entries_[k].face];
            if (approxEqual(other, own) || std::acos(double(dot(own, other))) < double(maxAngle_)) {
                sum += other;
                count += 1;
            }
        }
        // Scaled by the reciprocal as a float, as every vector scaling takes its factor.
        Vector3 mean = sum * float(1.0 / count);
        normalizeInPlace(mean);
        return mean;
    }

    Mesh& mesh_;
    float maxAngle_;
    std::vector<SmoothingEntry> entries_;
    std::vector<Vector3> faceNormals_;
    PointKdTree tree_;
    std::vector<std::size_t> group_;
};

} // namespace

void smoothMeshNormals(Mesh& mesh, float maxAngle) { Smoother(mesh, maxAngle).run(); }

MeshSmoothNormals::MeshSmoothNormals() : smoothAngle_(addParameter<IntOperator>("smoothAngle", "degrees: faces meeting at less than this share their normals", {60})) {}

void MeshSmoothNormals::filter(MeshOperator& source)
{
    copyMeshFrom(source);
    smoothAngleRadians_ = float(double(smoothAngle_->getValue()) * double(pi) / 180);
    smoothMeshNormals(mesh_, smoothAngleRadians_);
}

} // namespace zf
