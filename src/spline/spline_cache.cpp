#include "spline/spline_cache.h"

#include <algorithm>

#include "math/scalar.h"

namespace zf {

SplineCache::SplineCache()
    : start_(addParameter<FloatOperator>("start", "first parameter sampled")), length_(addParameter<FloatOperator>("length", "parameter span sampled", {1})),
      resolution_(addParameter<IntOperator>("resolution", "intervals of the table", {64}))
{
}

void SplineCache::execute()
{
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() != 1)
        return;

    startValue_ = start_->getValue();
    lengthValue_ = length_->getValue();
    resolutionValue_ = std::clamp(resolution_->getValue(), 0, maxSplineCount);
    inputs[0]->execute();

    // Being dirty is not enough to discard the samples: only a change of what they were
    // taken from is.
    if (countersUnchanged())
        return;
    rememberCounters();
    samples_.assign(std::size_t(resolutionValue_) + 1, Sample{});
    inverseLength_ = float(1.0 / double(lengthValue_));
    inverseResolution_ = float(1.0 / double(resolutionValue_));
}

bool SplineCache::countersUnchanged() const
{
    return counters_[0] == inputs[0]->getChangeCounter() && counters_[1] == start_->getChangeCounter() &&
           counters_[2] == length_->getChangeCounter() && counters_[3] == resolution_->getChangeCounter();
}

void SplineCache::rememberCounters()
{
    counters_[0] = inputs[0]->getChangeCounter();
    counters_[1] = start_->getChangeCounter();
    counters_[2] = length_->getChangeCounter();
    counters_[3] = resolution_->getChangeCounter();
}

float SplineCache::sampleParameter(int j) const
{
    return float(double(j) * lengthValue_ * inverseResolution_ + startValue_);
}

Vector3 SplineCache::sample(int j)
{
    Sample& s = samples_[std::size_t(j)];
    if (!s.valid) {
        s.point = sampleInput(0, sampleParameter(j));
        s.valid = true;
    }
    return s.point;
}

Vector3 SplineCache::evaluate(float t)
{
    if (inputs.size() != 1)
        return {};
    execute();
    if (lengthValue_ < epsilon || resolutionValue_ == 0)
        return {};

    const float x = float((double(t) - startValue_) * resolutionValue_ * inverseLength_);
    if (x < 0)
        return sample(0);
    if (x >= float(resolutionValue_))
        return sample(resolutionValue_);
    // A NaN x (from a NaN t, start or length) passes both tests; truncToInt makes it
    // interval 0, and the NaN fraction carries through the interpolation.
    const int i = truncToInt(x);
    const float f = x - float(i);
    // Named first so that the samples are taken in a fixed order.
    const Vector3 below = sample(i);
    const Vector3 above = sample(i + 1);
    return lerp(below, above, f);
}

} // namespace zf
