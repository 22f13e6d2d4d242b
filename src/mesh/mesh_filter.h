#pragma once
// A mesh operator of one mesh input, as the filters (transform, explode, smoothing, TBN) are:
// execute() runs when dirty, pulls the source and, without one, leaves an empty mesh;
// otherwise the class's filter() makes the result from it.

#include "mesh/mesh_operator.h"

namespace zf {

class MeshFilter : public MeshOperator {
public:
    void execute() final;

protected:
    // The class's own work: the result in mesh_ from the source, which is up to date.
    virtual void filter(MeshOperator& source) = 0;
};

} // namespace zf
