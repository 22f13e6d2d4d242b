#pragma once
// MeshCalcTBNSpace: fills the tangent and binormal of every triangle and quad vertex of its
// input for normal mapping, one frame per face taken from its first three corners. The
// normals are left as they come, flat or smoothed.

#include "mesh/mesh_filter.h"

namespace zf {

class MeshCalcTBNSpace : public MeshFilter {
public:
    int getTypeId() const override { return int(TypeId::MeshCalcTBNSpace); }
    void filter(MeshOperator& source) override;
};

// Tangent (texture u direction) and binormal (v direction) of the face whose first three
// corners are given. The determinant of the texture-coordinate differences is left out, so on
// a mirrored face both point against the texture's u and v.
void faceTangentFrame(const MeshVertex* corners, Vector3& tangent, Vector3& binormal);

} // namespace zf
