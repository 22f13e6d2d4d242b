#pragma once
// MeshExplode: every triangle and quad of its input pushed away from a centre by a noisy
// distance, so faces fly apart as separate pieces. The noise is sampled at the face centroid's
// offset from the centre in steps of 0.001, so neighbouring faces move alike.

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "mesh/mesh_filter.h"

namespace zf {

class MeshExplode : public MeshFilter {
public:
    MeshExplode();
    int getTypeId() const override { return int(TypeId::MeshExplode); }
    // Positions are recomputed from the input's current vertices at every build; the other
    // fields and the counts are copied only when the input's vertex count changes. Points and
    // lines take the input's positions unmoved; normals are never changed.
    void filter(MeshOperator& source) override;

private:
    IntOperator* seed_;
    FloatOperator* noiseAmount_;
    FloatOperator* extraFloat_; // part of the data, but nothing depends on it
    Vector3FloatOperator* explodeCenter_;
    FloatOperator* baseDistance_;
};

} // namespace zf
