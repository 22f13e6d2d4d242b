#pragma once
// SplineCache: samples its input at resolution + 1 equally spaced parameters from start to
// start + length and answers linear interpolations between them. Samples are taken lazily,
// each at most once per rebuild, and the table is rebuilt only when the change counter of
// the input or of a parameter moved.

#include <vector>

#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "spline/spline_operator.h"

namespace zf {

class SplineCache : public SplineOperator {
public:
    SplineCache();
    int getTypeId() const override { return int(TypeId::SplineCache); }
    // Reads the parameters and discards every sample when a remembered counter moved. The
    // resolution is clamped to [0, maxSplineCount]; a negative one works as 0 (no samples).
    void execute() override;
    // (0, 0, 0) without exactly one input, with a length below epsilon or a resolution of 0.
    // Below start: the first sample; at or beyond start + length: the last one.
    Vector3 evaluate(float t) override;

    FloatOperator& startParam() { return *start_; }
    FloatOperator& lengthParam() { return *length_; }
    IntOperator& resolutionParam() { return *resolution_; }

private:
    struct Sample {
        bool valid = false;
        Vector3 point;
    };

    bool countersUnchanged() const;
    void rememberCounters();
    // The parameter of sample j: j x length x (1 / resolution) + start.
    float sampleParameter(int j) const;
    // Sample j, taken from the input when it is first needed after a rebuild.
    Vector3 sample(int j);

    FloatOperator* start_;
    FloatOperator* length_;
    IntOperator* resolution_;

    // The parameters as last read by execute, and the reciprocals of the last rebuild.
    float startValue_ = 0;
    float lengthValue_ = 1;
    int resolutionValue_ = 10;
    float inverseLength_ = 1;
    float inverseResolution_ = 1;
    // Change counters of the input and of the three parameters at the last rebuild.
    int counters_[4] = {-1, -1, -1, -1};
    std::vector<Sample> samples_;
};

} // namespace zf
